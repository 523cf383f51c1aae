#!/usr/bin/env bash
# The same payments give the same answers on both builds: the eleven sample
# payments posted to /api/ge/process of the Linux program and of the Windows
# program under Wine, the answers compared once identifiers, times, hashes and
# signatures are masked (bench/load/answers_unchanged.py).
#   bash tests/windows/same_answers_test.sh <vel-sample-payments.exe> <vel-terminal.exe> <Linux vel-terminal>
set -euo pipefail
samples_exe=$(realpath "$1")
windows_exe=$(realpath "$2")
linux_binary=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
[ -x "$linux_binary" ] || { echo "same_answers_test: no Linux build at $linux_binary (make build first)" >&2; exit 1; }
. "$(dirname "$0")/lib/wine_session.sh"

mkdir -p "$work/samples"
wine "$samples_exe" "$(winepath -w "$work/samples")"
[ "$(ls "$work/samples" | wc -l)" -eq 11 ] || { echo "same_answers_test: the samples were not written" >&2; exit 1; }

# The Windows program started the way the comparison starts a program.
cat >"$work/windows-terminal" <<WRAPPER
#!/usr/bin/env bash
exec wine "$windows_exe" "\$@"
WRAPPER
chmod +x "$work/windows-terminal"

HOME="$work" python3 "$root/bench/load/answers_unchanged.py" "$(realpath "$linux_binary")" "$work/windows-terminal" \
  "$work/samples" "$root/config/demo-settings.conf"
