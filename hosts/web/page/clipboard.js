// Copying from the page: the screen's selection (Ctrl+C with a selection, Ctrl+Shift+C,
// Ctrl+Insert) and the whole screen (the Copy screen button), as plain text.

// The 25 rows as lines of text: each row's trailing blanks trimmed, LF line ends.
export function screenAsText(rows) {
  return rows.map((row) => row.replace(/[ \u00a0]+$/, '')).join('\n') + '\n';
}

// Puts `text` on the clipboard: through the asynchronous clipboard where the page has it
// (pages served over HTTPS or from localhost), otherwise as the browser's own copy of a
// text selected in a textarea of its own for the moment (the focus then goes back).
// Resolves to true once copied.
export async function copyText(text) {
  if (globalThis.navigator?.clipboard?.writeText) {
    try {
      await navigator.clipboard.writeText(text);
      return true;
    } catch {
      // refused (no permission, or the page has lost the focus): try the other way
    }
  }
  return copyBySelection(text);
}

function copyBySelection(text) {
  if (typeof document.execCommand !== 'function') return false;
  const focused = document.activeElement;
  const area = document.createElement('textarea');
  area.value = text;
  area.setAttribute('readonly', '');
  area.style.position = 'fixed';
  area.style.opacity = '0';
  document.body.append(area);
  area.select();
  let copied = false;
  try {
    copied = document.execCommand('copy');
  } finally {
    area.remove();
    focused?.focus?.();
  }
  return copied;
}
