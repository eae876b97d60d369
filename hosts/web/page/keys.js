// The page's keys: which key events go to the program, and as what. Every key the line
// editor knows, as on the terminal; the break, pause and printer-echo combinations; the
// keys a browser keeps for itself mapped where the program needs them; and the browser's
// own keys (zoom, find, reload, full screen, developer tools) left to the browser where the
// line editor gives them no meaning.
//
// A key event becomes one of
//   { kind: 'char', codePoint }    a character byte of the line editor, as the code point typed
//                                  (control bytes as their code points 1 to 31)
//   { kind: 'key', name }          an extended key by the name the program knows (key_names.cpp)
//   { kind: 'break' | 'pause' | 'printer' }   the three combinations
//   { page: 'copy' | 'paste' | 'leave' }      the page's own: copy the selection, paste
//                                  (the browser's paste, typed ahead), the focus to the next control
// or null: the event is not the program's (modifier and lock keys alone, dead keys, the
// Meta/Command key's combinations, the browser's keys), and the browser does what it does
// with it.
//
// Letters with Ctrl (and Alt for Ctrl) count by the letter typed, or by the physical key
// (e.code KeyA to KeyZ) where the layout types no Latin letter there (Cyrillic, Greek ...),
// as terminal emulators do. On a Mac the Option key types characters (Option+L is @ on a
// German Mac) and the browsers keep Command, not Ctrl, for themselves: there Option's
// characters are typed as they are, and Ctrl+T, Ctrl+W and Ctrl+V are the line editor's.

const IGNORED = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'CapsLock',
  'NumLock', 'ScrollLock', 'Dead', 'Unidentified', 'Process', 'Compose', 'Fn', 'FnLock',
  'Hyper', 'Super', 'Symbol', 'SymbolLock']);

// Named keys without Ctrl or Alt: the extended key, or the character byte they type.
const PLAIN = {
  Enter: { kind: 'char', codePoint: 13 },
  Backspace: { kind: 'char', codePoint: 8 },
  Tab: { kind: 'char', codePoint: 9 },
  Escape: { kind: 'char', codePoint: 27 },
  ArrowLeft: { kind: 'key', name: 'Left' },
  ArrowRight: { kind: 'key', name: 'Right' },
  ArrowUp: { kind: 'key', name: 'Up' },
  ArrowDown: { kind: 'key', name: 'Down' },
  Home: { kind: 'key', name: 'Home' },
  End: { kind: 'key', name: 'End' },
  Insert: { kind: 'key', name: 'Insert' },
  Delete: { kind: 'key', name: 'Delete' },
  PageUp: { kind: 'key', name: 'PageUp' },
  PageDown: { kind: 'key', name: 'PageDown' },
};

// Named keys with Ctrl (and no Alt).
const WITH_CTRL = {
  Enter: { kind: 'char', codePoint: 10 },  // Ctrl+J
  Backspace: { kind: 'char', codePoint: 127 },
  ArrowLeft: { kind: 'key', name: 'CtrlLeft' },
  ArrowRight: { kind: 'key', name: 'CtrlRight' },
  Home: { kind: 'key', name: 'CtrlHome' },
  End: { kind: 'key', name: 'CtrlEnd' },
  PageDown: { kind: 'key', name: 'CtrlPageDown' },
};

// Ctrl with a punctuation key: the control byte it types on a PC.
const CTRL_PUNCTUATION = { '[': 27, '\\': 28, ']': 29, '^': 30, '6': 30, '_': 31, '-': 31 };

// Keys a browser keeps with Ctrl, typed with Alt instead: Alt+T for Ctrl+T (the
// function-key row), Alt+W for Ctrl+W, Alt+V for Ctrl+V (which pastes). Ctrl+N has End.
const ALT_FOR_CTRL = { t: 20, w: 23, v: 22 };

// The browser's: reload, find next, full screen, developer tools (with any modifier).
const BROWSER_F_KEYS = new Set(['F3', 'F5', 'F11', 'F12']);
// Ctrl with these is the browser's: zoom (Ctrl+Plus, Ctrl+0), the tabs by number, the
// address bar (Ctrl+L), find next (Ctrl+G). Ctrl+6 (Ctrl+^) and Ctrl+Minus (Ctrl+_) are
// the line editor's.
const BROWSER_WITH_CTRL = new Set(['+', '=', '0', '1', '2', '3', '4', '5', '7', '8', '9', 'l', 'g']);

const OTHER = { kind: 'key', name: 'OtherExtended' };

// Every extended key's name that translateKey gives.
export const EXTENDED_KEY_NAMES = [...new Set([
  ...Object.values(PLAIN), ...Object.values(WITH_CTRL), OTHER,
].filter((event) => event.kind === 'key').map((event) => event.name)
  .concat(['ShiftTab'], Array.from({ length: 12 }, (_, i) => `F${i + 1}`)))];

function singleCharacter(key) {
  const codePoints = [...key];
  return codePoints.length === 1 ? codePoints[0].codePointAt(0) : null;
}

// The letter a..z a Ctrl (or Alt) combination stands for, or null.
function letterOf(e) {
  if (/^[a-z]$/i.test(e.key)) return e.key.toLowerCase();
  const codePoint = singleCharacter(e.key);
  const physical = /^Key([A-Z])$/.exec(e.code || '');
  return codePoint !== null && codePoint > 0x7f && physical ? physical[1].toLowerCase() : null;
}

// `mac`: the machine is a Mac (Option types characters, Command is the browser's);
// `selection`: text is selected on the screen (Ctrl+C then copies it).
export function translateKey(e, { mac = false, selection = false } = {}) {
  // WebKitGTK reports Shift+Tab as an unidentified key; its physical key says which.
  const key = e.key === 'Unidentified' && e.code === 'Tab' ? 'Tab' : e.key;
  const ctrl = e.ctrlKey;
  const alt = e.altKey;
  const shift = e.shiftKey;
  const letter = letterOf(e);
  // Command+C with a selection on a Mac copies it (the browser's copy would not see the
  // emulator's selection); Command is the browser's otherwise.
  if (e.metaKey) return mac && selection && !ctrl && !alt && letter === 'c' ? { page: 'copy' } : null;

  // The combinations, held with Ctrl and without Alt, as on the PC.
  if (ctrl && !alt && (key === 'Cancel' || e.code === 'Pause' || e.code === 'ScrollLock')) {
    return { kind: 'break' };
  }
  if ((!ctrl && !alt && key === 'Pause') || (ctrl && !alt && e.code === 'NumLock')) {
    return { kind: 'pause' };
  }
  if (ctrl && !alt && !shift && (e.code === 'PrintScreen' || letter === 'p')) {
    return { kind: 'printer' };
  }
  if (IGNORED.has(key)) return null;

  // Copy and paste as on every page; Ctrl+C without a selection is the break.
  if (!alt && ctrl && key === 'Insert') return { page: 'copy' };
  if (!alt && !ctrl && shift && key === 'Insert') return { page: 'paste' };
  if (ctrl && !alt && letter === 'c' && (shift || selection)) return { page: 'copy' };
  if (ctrl && !alt && letter === 'v' && (shift || !mac)) return { page: 'paste' };

  const fKey = /^F([1-9]|1[0-2])$/.exec(key);
  if (fKey) {
    if (BROWSER_F_KEYS.has(key)) return null;
    if (key === 'F6' && !ctrl && !alt && !shift) return { page: 'leave' };
    return ctrl || alt || shift ? OTHER : { kind: 'key', name: key };
  }
  if (key === 'Tab' && shift && !ctrl && !alt) return { kind: 'key', name: 'ShiftTab' };

  const codePoint = singleCharacter(key);
  if (ctrl && alt) {
    // AltGr on many layouts: the character it types.
    return codePoint !== null ? { kind: 'char', codePoint } : OTHER;
  }
  if (ctrl) {
    if (key in WITH_CTRL) return WITH_CTRL[key];
    if (!mac && (BROWSER_WITH_CTRL.has(letter ?? key) || (shift && letter !== null))) return null;
    if (letter !== null) return { kind: 'char', codePoint: letter.charCodeAt(0) - 96 };
    if (codePoint !== null && key in CTRL_PUNCTUATION) {
      return { kind: 'char', codePoint: CTRL_PUNCTUATION[key] };
    }
    return OTHER;
  }
  if (alt) {
    // Option's characters on a Mac.
    if (mac) return codePoint !== null ? { kind: 'char', codePoint } : OTHER;
    if (letter in ALT_FOR_CTRL) return { kind: 'char', codePoint: ALT_FOR_CTRL[letter] };
    return OTHER;
  }
  if (key in PLAIN) return PLAIN[key];
  if (codePoint !== null) return { kind: 'char', codePoint };
  // Any other named key (ContextMenu, media keys, ...) is the browser's.
  return null;
}

// Pasted text as typed characters: a line end is Enter, CR LF one Enter.
export function translatePaste(text) {
  const events = [];
  const normalised = text.replace(/\r\n?/g, '\n');
  for (const character of normalised) {
    const codePoint = character === '\n' ? 13 : character.codePointAt(0);
    events.push({ kind: 'char', codePoint });
  }
  return events;
}

// What an input event types (a touch screen's keyboard sends text, line breaks and deletions
// as input events): the program's keys, or null for one that is not the program's (the text
// of an input method while it composes comes whole at its end).
export function inputEvents(e) {
  if (e.isComposing || e.inputType === 'insertCompositionText') return null;
  switch (e.inputType) {
    case 'insertText':
      return e.data ? translatePaste(e.data) : null;
    case 'insertLineBreak':
    case 'insertParagraph':
      return [PLAIN.Enter];
    case 'deleteContentBackward':
      return [PLAIN.Backspace];
    case 'deleteContentForward':
      return [PLAIN.Delete];
    default:
      return null;
  }
}
