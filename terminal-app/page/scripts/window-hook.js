// ---- Window controls for the host -------------------------------------------------
// The desktop host binds velWindow(action); without it the page acts alone:
// a one-line dock, a half-width layout, or a closed-session screen.
async function win(action) {
  if (typeof window.velWindow === 'function') {
    const answer = await window.velWindow(action);
    if (action === 'half') document.body.classList.toggle('half');
    return answer;
  }
  switch (action) {
    case 'minimize':
      document.body.classList.add('minimized');
      show($('dock'), true);
      $('dockRestore').focus();
      return '{"ok":true,"action":"minimize"}';
    case 'half': {
      const half = document.body.classList.toggle('half');
      return `{"ok":true,"mode":"${half ? 'half' : 'standard'}"}`;
    }
    case 'close':
      if (!window.confirm(`${tr('close')}?`)) return '{"ok":false,"error":"cancelled"}';
      window.close();
      show($('app'), false);
      show($('closedSession'), true);
      $('sessionReopen').focus();
      return '{"ok":true,"action":"close"}';
    default:
      return '{"ok":false,"error":"unknown action"}';
  }
}

function wireWindowHook() {
  $('dockRestore').addEventListener('click', () => {
    document.body.classList.remove('minimized');
    show($('dock'), false);
  });
  $('sessionReopen').addEventListener('click', () => window.location.reload());
}
window.win = win;
