// ---- Start-up and keyboard -----------------------------------------------------
document.addEventListener('keydown', (e) => {
  const typing = e.target.closest('input, select, textarea, dialog');
  if (e.key === '/' && !typing) {
    e.preventDefault();
    if (!$('paymentsView').hidden) $('search').focus();
  }
});
$('lang').addEventListener('change', () => setLang($('lang').value));
wireList();
wireConfirm();
wireActions();
wireAudit();
let storedLang = 'en';
try { storedLang = localStorage.getItem('vel.officer.lang') || 'en'; } catch (_) { /* private mode */ }
$('lang').value = TEXTS[storedLang] ? storedLang : 'en';
setLang($('lang').value);
renderDetail();
loadList();
loadRuleTexts();
