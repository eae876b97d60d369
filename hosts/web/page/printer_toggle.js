// The printer pane's Show/Hide button: on a phone the pane starts closed below the screen
// and opens on demand; elsewhere it starts open.
const COMPACT = '(max-height: 500px), (max-width: 600px)';

export function printerToggle(button, pane) {
  const show = (open) => {
    pane.classList.toggle('closed', !open);
    button.setAttribute('aria-expanded', String(open));
    button.textContent = open ? 'Hide' : 'Show';
  };
  show(!window.matchMedia(COMPACT).matches);
  button.addEventListener('click', () => show(pane.classList.contains('closed')));
}
