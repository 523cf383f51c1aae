// ---- Account fields: IBANs as printed -------------------------------------------
// Invoices print an IBAN in groups of four ("GE61 TB77 7777 7777 7777 77").
// Pasted, dropped or typed that way it is taken whole and kept in the
// account's normal form: no blanks, upper case. The field's length limit
// counts the normal form, so blanks never cut an account short, and a pasted
// account is never cut at all: a wrong length is the core's finding to
// report, not the field's to hide.
const ACCOUNT_FIELDS = ['DbtrAccount', 'CdtrAccount'];
const accountNormalForm = (text) => String(text).replace(/\s+/g, '').toUpperCase();

function insertedText(e) {
  if (typeof e.data === 'string') return e.data;
  return e.dataTransfer ? e.dataTransfer.getData('text/plain') : null;
}

function takeAccountText(e) {
  const el = e.target;
  const text = insertedText(e);
  if (!e.inputType.startsWith('insert') || text === null) return;
  const whole = e.inputType === 'insertFromPaste' || e.inputType === 'insertFromDrop';
  let normal = accountNormalForm(text);
  if (!whole) {
    if (normal === text) return; // plain typing: the browser's own insertion and limit
    const room = el.maxLength < 0 ? Infinity : el.maxLength - el.value.length + (el.selectionEnd - el.selectionStart);
    normal = normal.slice(0, Math.max(0, room)); // typing stops at the limit, as it does in any field
  }
  e.preventDefault();
  if (normal === '') return;
  el.setRangeText(normal, el.selectionStart, el.selectionEnd, 'end');
  el.dispatchEvent(new Event('input', { bubbles: true }));
}

// Whatever arrives another way (autofill, a script) is brought to the normal
// form as well, the caret staying after the same characters.
function normaliseAccountField(e) {
  const el = e.target;
  const normal = accountNormalForm(el.value);
  if (normal === el.value) return;
  const caret = accountNormalForm(el.value.slice(0, el.selectionStart ?? el.value.length)).length;
  el.value = normal;
  el.setSelectionRange(caret, caret);
}

function wireAccountFields() {
  ACCOUNT_FIELDS.forEach((id) => {
    $(id).addEventListener('beforeinput', takeAccountText);
    $(id).addEventListener('input', normaliseAccountField);
  });
}
onStartup(wireAccountFields);
