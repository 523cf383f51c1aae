// ---- Modal dialogs --------------------------------------------------------------
// Native <dialog> elements: focus stays inside while open and Escape closes them.
function openDialog(dialog) {
  if (!dialog.open) dialog.showModal();
  const first = dialog.querySelector('input:not([type=hidden]), select, textarea, button');
  if (first) first.focus();
}
function closeDialog(dialog) { if (dialog.open) dialog.close(); }

function wireDialogs() {
  $$('[data-close-dialog]').forEach((b) => b.addEventListener('click', () => closeDialog(b.closest('dialog'))));
}
