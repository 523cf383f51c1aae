// ---- Start-up and keyboard -----------------------------------------------------
document.addEventListener('keydown', (e) => {
  const typing = e.target.closest('input, select, textarea');
  if (e.key === '/' && !typing) {
    e.preventDefault();
    $('search').focus();
  }
});
$('lang').addEventListener('change', () => setLang($('lang').value));
wireList();
wireActions();
let storedLang = 'en';
try { storedLang = localStorage.getItem('vel.officer.lang') || 'en'; } catch (_) { /* private mode */ }
$('lang').value = TEXTS[storedLang] ? storedLang : 'en';
setLang($('lang').value);
loadList();
