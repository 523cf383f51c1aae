#!/usr/bin/env bash
# Runs the Windows program headless under Wine and checks what a user of it
# meets first: the start line on its redirected standard output, the bank
# list, a payment processed, a PDF invoice read (its reader runs in a child
# process held by a job object), a file saved to Downloads (moved to
# another folder, as a user may) under a Cyrillic and Vovizazn name arriving
# with that name, a device name made safe, and a second instance on the
# same port refused with "Server stopped: " and exit code 1.
#   bash tests/windows/headless_test.sh path/to/vel-terminal.exe
# WINEPREFIX: a fresh temporary prefix unless given. PORT: 18090 unless given.
set -euo pipefail
exe=$(realpath "$1")
root=$(cd "$(dirname "$0")/../.." && pwd)
port=${PORT:-18090}
. "$(dirname "$0")/lib/wine_session.sh"
fail() {
  echo "headless_test: $*" >&2
  exit 1
}
base="http://127.0.0.1:$port"
post() { curl -s --noproxy '*' -H 'Content-Type: application/json' --data-binary "@$2" "$base$1"; }

# Downloads moved elsewhere, as Explorer's Location tab does it: files go
# where the shell's known folder says, not to the profile's Downloads.
downloads="$WINEPREFIX/drive_c/users/$(id -un)/Мои загрузки"
wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders' \
  /v '{374DE290-123F-4565-9164-39C4925E467B}' /t REG_EXPAND_SZ /d '%USERPROFILE%\Мои загрузки' /f >/dev/null

# Settings reach the program as a Windows path.
VEL_SETTINGS_FILE=$(winepath -w "$root/config/demo-settings.conf")
export VEL_SETTINGS_FILE

wine "$exe" -headless -port "$port" >"$work/out.txt" 2>"$work/err.txt" &
server=$!
for _ in $(seq 1 300); do
  curl -sf --noproxy '*' "$base/api/ge/banks" -o "$work/banks.json" && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.2
done
grep -q '"bic": "BAGAGE22"' "$work/banks.json" 2>/dev/null ||
  { cat "$work/out.txt" "$work/err.txt" >&2; fail "no bank list on /api/ge/banks"; }
grep -qx "VEL-TIRA Vovizaz headless server listening on $base" "$work/out.txt" ||
  fail "the start line is not on standard output: $(cat "$work/out.txt")"
echo "headless_test: GET /api/ge/banks answered; the start line reached the redirected standard output"

post /api/ge/process "$root/bench/load/process_de.json" >"$work/process.json"
grep -q '"ok": true' "$work/process.json" || fail "POST /api/ge/process: $(head -c 400 "$work/process.json")"
grep -q 'pain.001.001.09' "$work/process.json" || fail "POST /api/ge/process answered no pain.001 message"
echo "headless_test: POST /api/ge/process answered with the pain.001 message"

# A one-page PDF whose text names an IBAN and an amount.
python3 - "$work/invoice.json" <<'EOF'
import base64, json, sys
content = b"BT /F1 11 Tf 50 780 Td (Invoice No 2026-117) Tj 0 -16 Td (IBAN GE29NB0000000101904917) Tj 0 -16 Td (Amount 1250.00 GEL) Tj ET"
objects = [b"<< /Type /Catalog /Pages 2 0 R >>", b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
           b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
           b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream",
           b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
pdf, offsets = b"%PDF-1.4\n", []
for i, o in enumerate(objects):
    offsets.append(len(pdf))
    pdf += b"%d 0 obj\n" % (i + 1) + o + b"\nendobj\n"
xref = len(pdf)
pdf += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1) + b"".join(b"%010d 00000 n \n" % o for o in offsets)
pdf += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
json.dump({"filename": "invoice.pdf", "file_base64": base64.b64encode(pdf).decode()}, open(sys.argv[1], "w"))
EOF
post /api/ge/parse-invoice "$work/invoice.json" >"$work/invoice-answer.json"
grep -q 'GE29NB0000000101904917' "$work/invoice-answer.json" ||
  fail "POST /api/ge/parse-invoice did not read the PDF: $(head -c 400 "$work/invoice-answer.json")"
echo "headless_test: POST /api/ge/parse-invoice read the PDF invoice"

name='Платёж ინვოისი №7.xml'
printf '{"filename": "%s", "content": "<Document/>\\n"}' "$name" >"$work/save.json"
post /api/ge/tbc/save-file "$work/save.json" >"$work/save-answer.json"
grep -q '"ok": true' "$work/save-answer.json" || fail "save-file: $(cat "$work/save-answer.json")"
saved="$downloads/$name"
[ -f "$saved" ] || fail "no file named '$name' in the moved Downloads: $(cat "$work/save-answer.json")"
[ "$(cat "$saved")" = "<Document/>" ] || fail "the saved file holds $(od -c "$saved" | head -3)"
echo "headless_test: save-file wrote '$name' into the moved Downloads folder"

# A name Windows keeps for a device is saved under one it can hold.
printf '{"filename": "NUL.xml", "content": "<Document/>"}' >"$work/device.json"
post /api/ge/tbc/save-file "$work/device.json" >"$work/device-answer.json"
[ -f "$downloads/_NUL.xml" ] || fail "NUL.xml was not saved as _NUL.xml: $(cat "$work/device-answer.json")"
echo "headless_test: NUL.xml was saved as _NUL.xml"

set +e
wine "$exe" -headless -port "$port" >"$work/out2.txt" 2>"$work/err2.txt"
code=$?
set -e
[ "$code" = 1 ] || fail "a second instance on the same port ended with $code, not 1"
grep -q "^Server stopped: listen tcp 127.0.0.1:$port: bind: " "$work/err2.txt" ||
  fail "the second instance said: $(cat "$work/err2.txt")"
echo "headless_test: a second instance on the port was refused: $(cat "$work/err2.txt")"
