// ---- The invoice and QR dialog: documents, QR texts and pictures ------------
const INTAKE_MAX_FILE_BYTES = 6 * 1024 * 1024; // base64 of it stays under the route's 8 MiB
const IMAGE_FILE = /\.(png|jpe?g|webp)$/i;
const TEXT_FILE = /\.(txt|json)$/i;
let intakeFile = { name: '', base64: '' }; // a document kept for Extract

function intakeMessage(content, kind = '') {
  const el = $('intakeMsg');
  setHtml(el, content);
  el.className = `dialog-msg ${kind}`;
}

// Fields the reader placed: its list without the markers of the QR kind.
const placedFields = (report) => (Array.isArray(report.extracted_fields) ? report.extracted_fields : []).filter((f) => !/^QR:/.test(f));

function showIntakeReport(report) {
  $('intakePreview').textContent = asText(report.raw_text_preview);
  const qr = report.qr_code_svg || report.qr_svg;
  setHtml($('intakeQr'), qr ? html`${svgImage(qr, 132, 'ISO / EPC Payment QR')}<figcaption>ISO / EPC Payment QR</figcaption>` : html``);
  show($('intakeQr'), !!qr);
  show($('intakeReport'), true);
  const fields = Array.isArray(report.extracted_fields) ? report.extracted_fields : [];
  intakeMessage(html`<b class="mono">[${asText(report.source_format)}]</b> <span class="field-list" role="list" aria-label="${tr('extractedFields')}">${fields.map((f) => html`<span class="field-chip mono" role="listitem">${f}</span>`)}</span>`, 'good');
}

async function postIntake(body, failureText) {
  const res = await apiPost('/api/ge/parse-invoice', body);
  if (!res.ok || !isPlainObject(res.data.report) || !isPlainObject(res.data.payment)) {
    intakeMessage(html`✗ ${shortError(res.error || failureText)}`, 'bad');
    return null;
  }
  return res.data;
}

async function runIntakeSample(sampleId) {
  intakeMessage(html`⏳`);
  const data = await postIntake({ sample_id: sampleId }, tr('parseError'));
  if (!data) return;
  showIntakeReport(data.report);
  applyReturnedPayment(data.payment);
}

async function runIntakeExtract() {
  const text = $('intakeText').value;
  if (!text.trim() && !intakeFile.base64) { intakeMessage(html`${tr('intakeNothing')}`, 'bad'); return; }
  const button = $('intakeRun');
  button.disabled = true;
  intakeMessage(html`⏳`);
  try {
    const data = await postIntake({ filename: intakeFile.name, raw_text: text, file_base64: intakeFile.base64 }, tr('extractError'));
    if (!data) return;
    showIntakeReport(data.report);
    applyReturnedPayment(data.payment);
    closeDialog($('intakeDialog'));
    notice(`[${asText(data.report.source_format)}] ${placedFields(data.report).length} ${tr('fieldsPlaced')}`);
  } finally {
    button.disabled = false;
  }
}

function readAsDataUrl(file) {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(file);
  });
}

// The browser's own QR reader, where it has one.
async function decodeQrPicture(file) {
  if (typeof window.BarcodeDetector !== 'function') return '';
  try {
    const detector = new window.BarcodeDetector({ formats: ['qr_code'] });
    const codes = await detector.detect(await createImageBitmap(file));
    return codes.length ? String(codes[0].rawValue || '') : '';
  } catch (_) {
    return '';
  }
}

async function chooseIntakeFile() {
  const file = $('intakeFile').files[0];
  intakeFile = { name: '', base64: '' };
  if (!file) return;
  if (file.size > INTAKE_MAX_FILE_BYTES) { intakeMessage(html`✗ ${tr('fileTooBig')}`, 'bad'); return; }
  try {
    if (TEXT_FILE.test(file.name)) {
      $('intakeText').value = await file.text();
      intakeFile = { name: file.name, base64: '' };
      intakeMessage(html`📎 ${file.name}`);
      return;
    }
    if (IMAGE_FILE.test(file.name)) {
      const decoded = await decodeQrPicture(file);
      if (decoded) {
        $('intakeText').value = decoded;
        intakeFile = { name: file.name, base64: '' };
        intakeMessage(html`${tr('qrDecoded')}`);
        await runIntakeExtract();
        return;
      }
    }
    // Anything else travels as it is, and the text box is cleared so that the
    // file, not an earlier text, is what Extract reads.
    intakeFile = { name: file.name, base64: await readAsDataUrl(file) };
    $('intakeText').value = '';
    intakeMessage(html`${tr('fileReady')}<b>${file.name}</b> (${Math.max(1, Math.round(file.size / 1024))} KB)`);
  } catch (err) {
    intakeMessage(html`✗ ${tr('fileUnreadable')}: ${(err && err.message) || err}`, 'bad');
  }
}

function wireIntake() {
  $('intakeOpen').addEventListener('click', () => openDialog($('intakeDialog')));
  $('intakeFile').addEventListener('change', chooseIntakeFile);
  $('intakeRun').addEventListener('click', runIntakeExtract);
  $$('[data-sample]').forEach((b) => b.addEventListener('click', () => runIntakeSample(b.dataset.sample)));
}
onStartup(wireIntake);
