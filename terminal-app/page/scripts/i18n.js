// ---- Translation: texts by key, applied to every marked element -------------
// A key missing in the current language falls back to English, then to the key.
function tr(key) {
  const table = I18N[state.lang] || I18N.en;
  if (table[key] !== undefined) return table[key];
  if (I18N.en[key] !== undefined) return I18N.en[key];
  return key;
}

// A text with {name} places filled from the values.
function trFill(key, values) {
  return tr(key).replace(/\{(\w+)\}/g, (m, name) => (values[name] !== undefined ? String(values[name]) : m));
}

// Elements carry their key in data-i18n (text), data-i18n-title (tooltip
// and accessible name), data-i18n-label (accessible name only) and
// data-i18n-placeholder.
function applyTexts(root = document) {
  $$('[data-i18n]', root).forEach((el) => { el.textContent = tr(el.dataset.i18n); });
  $$('[data-i18n-label]', root).forEach((el) => { el.setAttribute('aria-label', tr(el.dataset.i18nLabel)); });
  $$('[data-i18n-placeholder]', root).forEach((el) => { el.placeholder = tr(el.dataset.i18nPlaceholder); });
  $$('[data-i18n-title]', root).forEach((el) => {
    el.title = tr(el.dataset.i18nTitle);
    if (!el.textContent.trim() || el.classList.contains('icon')) el.setAttribute('aria-label', el.title);
  });
}

const LANG_KEY = 'vel.ge.lang';
const languageListeners = [];
function onLanguageChange(fn) { languageListeners.push(fn); }

function loadLang() {
  let code = 'en';
  try { code = localStorage.getItem(LANG_KEY) || 'en'; } catch (_) { /* storage may be unavailable */ }
  return I18N[code] ? code : 'en';
}

function setLang(code, { store = true } = {}) {
  state.lang = I18N[code] ? code : 'en';
  if (store) { try { localStorage.setItem(LANG_KEY, state.lang); } catch (_) { /* ignore */ } }
  document.documentElement.lang = state.lang;
  setActive($$('.lang'), (b) => b.dataset.lang === state.lang);
  $$('.lang').forEach((b) => b.setAttribute('aria-pressed', String(b.dataset.lang === state.lang)));
  applyTexts();
  languageListeners.forEach((fn) => fn());
}
