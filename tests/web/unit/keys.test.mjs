// The page's key table (hosts/web/page/keys.js) against the README's: each key event as the
// browser reports it, and what the program gets.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { EXTENDED_KEY_NAMES, inputEvents, translateKey, translatePaste } from '../../../hosts/web/page/keys.js';

// A keydown event: `key` as the layout gives it, `code` the physical key (by default the
// key's own on a US layout).
function keyEvent(key, { ctrl = false, alt = false, shift = false, meta = false, code } = {}) {
  const usCode = /^[a-z]$/i.test(key) ? `Key${key.toUpperCase()}`
    : /^[0-9]$/.test(key) ? `Digit${key}` : key;
  return { key, code: code ?? usCode, ctrlKey: ctrl, altKey: alt, shiftKey: shift, metaKey: meta };
}

const char = (codePoint) => ({ kind: 'char', codePoint });
const named = (name) => ({ kind: 'key', name });
const OTHER = named('OtherExtended');
const ctrl = { ctrl: true };

// [what, key, modifiers, expected]
const TABLE = [
  // Enter (Ctrl+M): accept the line.
  ['Enter', 'Enter', {}, char(13)],
  ['Ctrl+M', 'm', ctrl, char(13)],
  // Left (Ctrl+]), Right (Ctrl+\).
  ['Left', 'ArrowLeft', {}, named('Left')],
  ['Ctrl+]', ']', ctrl, char(29)],
  ['Right', 'ArrowRight', {}, named('Right')],
  ['Ctrl+\\', '\\', ctrl, char(28)],
  // Ctrl+Left, Ctrl+Right (Ctrl+B, Ctrl+F).
  ['Ctrl+Left', 'ArrowLeft', ctrl, named('CtrlLeft')],
  ['Ctrl+Right', 'ArrowRight', ctrl, named('CtrlRight')],
  ['Ctrl+B', 'b', ctrl, char(2)],
  ['Ctrl+F', 'f', ctrl, char(6)],
  // Home, End (Ctrl+K, Ctrl+N).
  ['Home', 'Home', {}, named('Home')],
  ['End', 'End', {}, named('End')],
  ['Ctrl+K', 'k', ctrl, char(11)],
  ['Ctrl+N', 'n', ctrl, char(14)],
  // Ctrl+End (Ctrl+E).
  ['Ctrl+End', 'End', ctrl, named('CtrlEnd')],
  ['Ctrl+E', 'e', ctrl, char(5)],
  // Esc (Ctrl+U).
  ['Esc', 'Escape', {}, char(27)],
  ['Ctrl+U', 'u', ctrl, char(21)],
  ['Ctrl+[', '[', ctrl, char(27)],
  // Ctrl+J, and Ctrl+Enter, which a PC keyboard sends as Ctrl+J: nothing at an entry.
  ['Ctrl+J', 'j', ctrl, char(10)],
  ['Ctrl+Enter', 'Enter', ctrl, char(10)],
  // Backspace (Ctrl+H); Ctrl+Backspace is DEL.
  ['Backspace', 'Backspace', {}, char(8)],
  ['Ctrl+H', 'h', ctrl, char(8)],
  ['Ctrl+Backspace', 'Backspace', ctrl, char(127)],
  ['Delete', 'Delete', {}, named('Delete')],
  // Tab (Ctrl+I).
  ['Tab', 'Tab', {}, char(9)],
  ['Ctrl+I', 'i', ctrl, char(9)],
  // Insert (Ctrl+R).
  ['Insert', 'Insert', {}, named('Insert')],
  ['Ctrl+R', 'r', ctrl, char(18)],
  // Ctrl+T, which the browser keeps: Alt+T.
  ['Ctrl+T', 't', ctrl, char(20)],
  ['Alt+T', 't', { alt: true }, char(20)],
  ['Alt+Shift+T', 'T', { alt: true, shift: true }, char(20)],
  // Ctrl+C: the break as a key of the line editor.
  ['Ctrl+C', 'c', ctrl, char(3)],
  ['Ctrl+C with Caps Lock', 'C', ctrl, char(3)],
  // F1 to F12.
  ...Array.from({ length: 12 }, (_, i) => [`F${i + 1}`, `F${i + 1}`, {}, named(`F${i + 1}`)]),
  // The bell: Up, Down, PgUp, PgDn, Ctrl+Home, Ctrl+PgDn, Shift+Tab, Alt and other extended
  // keys, Ctrl+G, Ctrl+L, Ctrl+^, Ctrl+_.
  ['Up', 'ArrowUp', {}, named('Up')],
  ['Down', 'ArrowDown', {}, named('Down')],
  ['PgUp', 'PageUp', {}, named('PageUp')],
  ['PgDn', 'PageDown', {}, named('PageDown')],
  ['Ctrl+Home', 'Home', ctrl, named('CtrlHome')],
  ['Ctrl+PgDn', 'PageDown', ctrl, named('CtrlPageDown')],
  ['Shift+Tab', 'Tab', { shift: true }, named('ShiftTab')],
  ['Alt+X', 'x', { alt: true }, OTHER],
  ['Alt+Left', 'ArrowLeft', { alt: true }, OTHER],
  ['Shift+F1', 'F1', { shift: true }, OTHER],
  ['Ctrl+F5', 'F5', ctrl, OTHER],
  ['Ctrl+Up', 'ArrowUp', ctrl, OTHER],
  ['Ctrl+G', 'g', ctrl, char(7)],
  ['Ctrl+L', 'l', ctrl, char(12)],
  ['Ctrl+^', '^', ctrl, char(30)],
  ['Ctrl+6', '6', ctrl, char(30)],
  ['Ctrl+_', '_', ctrl, char(31)],
  ['Ctrl+-', '-', ctrl, char(31)],
  // The glyphs of Ctrl+A, D, O, Q, S, V to Z (Ctrl+P is printer echo on the page).
  ...[...'adoqsvwxyz'].map((letter) =>
    [`Ctrl+${letter.toUpperCase()}`, letter, ctrl, char(letter.charCodeAt(0) - 96)]),
  ['Alt+W', 'w', { alt: true }, char(23)],
  // The combinations.
  ['Ctrl+Break', 'Cancel', { ctrl: true, code: 'Pause' }, { kind: 'break' }],
  ['Ctrl+Pause', 'Pause', { ctrl: true, code: 'Pause' }, { kind: 'break' }],
  ['Ctrl+ScrollLock', 'ScrollLock', { ctrl: true, code: 'ScrollLock' }, { kind: 'break' }],
  ['Pause', 'Pause', { code: 'Pause' }, { kind: 'pause' }],
  ['Ctrl+NumLock', 'NumLock', { ctrl: true, code: 'NumLock' }, { kind: 'pause' }],
  ['Ctrl+P', 'p', ctrl, { kind: 'printer' }],
  ['Ctrl+PrintScreen', 'PrintScreen', { ctrl: true, code: 'PrintScreen' }, { kind: 'printer' }],
  // Characters, as typed.
  ['a', 'a', {}, char(97)],
  ['Shift+A', 'A', { shift: true }, char(65)],
  ['blank', ' ', { code: 'Space' }, char(32)],
  ['é', 'é', { code: 'Digit2' }, char(0xe9)],
  ['½', '½', { code: 'Backquote' }, char(0xbd)],
  ['an astral character', '😀', { code: 'KeyA' }, char(0x1f600)],
  // AltGr, which a browser on Windows reports as Ctrl+Alt: the character it types.
  ['AltGr+Q (@ on a German layout)', '@', { ctrl: true, alt: true, code: 'KeyQ' }, char(64)],
  ['AltGr+E (€)', '€', { ctrl: true, alt: true, code: 'KeyE' }, char(0x20ac)],
  ['Ctrl+Alt+Left', 'ArrowLeft', { ctrl: true, alt: true }, OTHER],
  // Not the program's: the browser does what it does with them.
  ...['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock', 'NumLock', 'Dead',
    'Unidentified', 'Process'].map((key) => [`${key} alone`, key, {}, null]),
  ['ContextMenu', 'ContextMenu', {}, null],
  ['Meta+C', 'c', { meta: true }, null],
  ['Meta+Ctrl+C', 'c', { meta: true, ctrl: true }, null],
];

test('every key of the table', () => {
  for (const [what, key, modifiers, expected] of TABLE) {
    assert.deepEqual(translateKey(keyEvent(key, modifiers)), expected, what);
  }
});

test('every extended key named is one the program knows by that name', () => {
  const given = new Set(TABLE.map((row) => row[3]).filter((e) => e && e.kind === 'key')
    .map((e) => e.name));
  for (const name of given) assert.ok(EXTENDED_KEY_NAMES.includes(name), name);
});

test('pasted text: each line end one Enter', () => {
  const codes = (text) => translatePaste(text).map((e) => e.codePoint);
  assert.deepEqual(codes('440\r\n1\r\n'), [52, 52, 48, 13, 49, 13]);
  assert.deepEqual(codes('a\nb\rc\r\n\r\nd'), [97, 13, 98, 13, 99, 13, 13, 100]);
  assert.deepEqual(codes('\r\r\n'), [13, 13]);
  assert.deepEqual(codes('½ 😀'), [0xbd, 32, 0x1f600]);
  assert.deepEqual(codes(''), []);
});

test('input events of a touch keyboard', () => {
  const events = (inputType, data = null, isComposing = false) =>
    inputEvents({ inputType, data, isComposing });
  assert.deepEqual(events('insertText', '4\n'), [char(52), char(13)]);
  assert.deepEqual(events('insertLineBreak'), [char(13)]);
  assert.deepEqual(events('insertParagraph'), [char(13)]);
  assert.deepEqual(events('deleteContentBackward'), [char(8)]);
  assert.deepEqual(events('deleteContentForward'), [named('Delete')]);
  assert.equal(events('insertCompositionText', 'ü'), null);
  assert.equal(events('insertText', 'ü', true), null);
  assert.equal(events('insertText', ''), null);
  assert.equal(events('historyUndo'), null);
});
