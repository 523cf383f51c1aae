// ---- DOM helpers shared by every script of the page ----------------------
const $ = (id) => document.getElementById(id);
const $$ = (selector, root = document) => Array.from(root.querySelectorAll(selector));
const byTest = (name, root = document) => root.querySelector(`[data-test="${name}"]`);

// Markup is only ever built through html`...`: every interpolated value is
// escaped unless it is itself the result of html`...`, so no server or user
// text can become markup.
class SafeHtml {
  constructor(text) { this.text = text; }
  toString() { return this.text; }
}
function esc(value) {
  return String(value ?? '').replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' }[c]));
}
function htmlValue(value) {
  if (value instanceof SafeHtml) return value.text;
  if (Array.isArray(value)) return value.map(htmlValue).join('');
  if (value === null || value === undefined || value === false) return '';
  return esc(value);
}
function html(strings, ...values) {
  let out = strings[0];
  values.forEach((v, i) => { out += htmlValue(v) + strings[i + 1]; });
  return new SafeHtml(out);
}
function setHtml(el, markup) { el.innerHTML = htmlValue(markup); }

// An SVG document from the server is shown as an image, never inlined, so it
// cannot carry script or styles into the page.
function svgImage(svgText, size, alt) {
  if (!svgText) return html``;
  return html`<img src="data:image/svg+xml;base64,${base64Utf8(svgText)}" width="${size}" height="${size}" alt="${alt}">`;
}
function base64Utf8(text) {
  let binary = '';
  for (const byte of new TextEncoder().encode(text)) binary += String.fromCharCode(byte);
  return btoa(binary);
}

function show(el, visible) { el.hidden = !visible; }
function setActive(elements, predicate) {
  elements.forEach((el) => {
    if (predicate(el)) el.dataset.active = 'true'; else delete el.dataset.active;
  });
}

// Transient notices (toasts); each one is announced to screen readers.
// A short notice over the page. An error stays until the user closes it:
// it may need reading twice; other notices go after 5 s.
function notice(text, kind = '') {
  const box = $('notices');
  const el = document.createElement('div');
  el.className = `notice ${kind}`;
  el.dataset.test = 'notice';
  el.textContent = text;
  if (kind === 'bad') {
    el.setAttribute('role', 'alert');
    const close = document.createElement('button');
    close.type = 'button';
    close.className = 'notice-close';
    close.dataset.test = 'notice-close';
    close.setAttribute('aria-label', tr('close'));  // the cross is drawn by the style sheet
    close.addEventListener('click', () => el.remove());
    el.append(close);
  } else {
    setTimeout(() => el.remove(), 5000);
  }
  box.appendChild(el);
  while (box.children.length > 4) box.firstElementChild.remove();
  return el;
}

function todayISO() {
  const d = new Date();
  const pad = (n) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
}
