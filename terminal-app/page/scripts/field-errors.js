// ---- Errors under their own fields ------------------------------------------
// Every blocking finding is also shown under the form field it belongs to;
// the field is marked invalid and names the text as its description, so the
// error is read where it is mended.
const FIELD_ERROR_IDS = [...new Set(FIELD_MAP.map(([, id]) => id))];

function fieldErrorBox(fieldId) {
  const input = $(fieldId);
  const id = `${fieldId}-error`;
  let box = $(id);
  if (!box && input) {
    box = document.createElement('div');
    box.id = id;
    box.className = 'field-error';
    box.dataset.test = 'field-error';
    box.dataset.field = fieldId;
    (input.closest('.field') || input.parentElement).appendChild(box);
  }
  return box;
}

function describedBy(input, id, on) {
  const ids = (input.getAttribute('aria-describedby') || '').split(/\s+/).filter((x) => x && x !== id);
  if (on) ids.push(id);
  if (ids.length) input.setAttribute('aria-describedby', ids.join(' ')); else input.removeAttribute('aria-describedby');
}

function renderFieldErrors(findings) {
  const texts = new Map();
  findings.filter((f) => f.severity === 'BLOCK').forEach((f) => {
    const fieldId = fieldForPath(f.field_path);
    if (!fieldId || !$(fieldId)) return;
    const list = texts.get(fieldId) || [];
    const text = findingTitle(f);
    if (!list.includes(text)) list.push(text);
    texts.set(fieldId, list);
  });
  FIELD_ERROR_IDS.forEach((fieldId) => {
    const input = $(fieldId);
    if (!input) return;
    const list = texts.get(fieldId) || [];
    const on = list.length > 0;
    input.classList.toggle('invalid', on);
    if (on) input.setAttribute('aria-invalid', 'true'); else input.removeAttribute('aria-invalid');
    const box = on ? fieldErrorBox(fieldId) : $(`${fieldId}-error`);
    if (!box) return;
    box.textContent = list.join(' · ');
    box.hidden = !on;
    describedBy(input, box.id, on);
  });
}
