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

const copy = { page: 'copy' };
const paste = { page: 'paste' };
const mac = { mac: true };

// [what, key, modifiers, expected, context] (context: { mac, selection } of translateKey)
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
  // F1 to F12, but for the browser's F3 (find next), F5 (reload), F11 (full screen), F12
  // (developer tools) and F6, which leaves the screen for the next control.
  ...[1, 2, 4, 7, 8, 9, 10].map((n) => [`F${n}`, `F${n}`, {}, named(`F${n}`)]),
  ...[3, 5, 11, 12].map((n) => [`F${n}`, `F${n}`, {}, null]),
  ['Ctrl+F5', 'F5', ctrl, null],
  ['Shift+F5', 'F5', { shift: true }, null],
  ['F6', 'F6', {}, { page: 'leave' }],
  ['Shift+F6', 'F6', { shift: true }, OTHER],
  // The bell: Up, Down, PgUp, PgDn, Ctrl+Home, Ctrl+PgDn, Shift+Tab, Alt and other extended
  // keys, Ctrl+G, Ctrl+L, Ctrl+^, Ctrl+_.
  ['Up', 'ArrowUp', {}, named('Up')],
  ['Down', 'ArrowDown', {}, named('Down')],
  ['PgUp', 'PageUp', {}, named('PageUp')],
  ['PgDn', 'PageDown', {}, named('PageDown')],
  ['Ctrl+Home', 'Home', ctrl, named('CtrlHome')],
  ['Ctrl+PgDn', 'PageDown', ctrl, named('CtrlPageDown')],
  ['Shift+Tab', 'Tab', { shift: true }, named('ShiftTab')],
  ['Shift+Tab in WebKitGTK', 'Unidentified', { shift: true, code: 'Tab' }, named('ShiftTab')],
  ['Tab as an unidentified key', 'Unidentified', { code: 'Tab' }, char(9)],
  ['Alt+X', 'x', { alt: true }, OTHER],
  ['Alt+Left', 'ArrowLeft', { alt: true }, OTHER],
  ['Shift+F1', 'F1', { shift: true }, OTHER],
  ['Ctrl+F2', 'F2', ctrl, OTHER],
  ['Alt+F4', 'F4', { alt: true }, OTHER],
  ['Ctrl+Up', 'ArrowUp', ctrl, OTHER],
  // Ctrl+G and Ctrl+L only sound the bell: here they are the browser's (find next, the
  // address bar); on a Mac, where the browser's keys are Command's, the program's.
  ['Ctrl+G', 'g', ctrl, null],
  ['Ctrl+L', 'l', ctrl, null],
  ['Ctrl+G on a Mac', 'g', ctrl, char(7), mac],
  ['Ctrl+L on a Mac', 'l', ctrl, char(12), mac],
  ['Ctrl+^', '^', ctrl, char(30)],
  ['Ctrl+6', '6', ctrl, char(30)],
  ['Ctrl+_', '_', ctrl, char(31)],
  ['Ctrl+-', '-', ctrl, char(31)],
  // The glyphs of Ctrl+A, D, O, Q, S, V to Z (Ctrl+P is printer echo on the page, Ctrl+V
  // pastes: Alt+V types its glyph, as Alt+W types Ctrl+W's).
  ...[...'adoqswxyz'].map((letter) =>
    [`Ctrl+${letter.toUpperCase()}`, letter, ctrl, char(letter.charCodeAt(0) - 96)]),
  ['Alt+W', 'w', { alt: true }, char(23)],
  ['Alt+V', 'v', { alt: true }, char(22)],
  // Copy and paste: Ctrl+C with a selection, Ctrl+Shift+C, Ctrl+Insert; Ctrl+V,
  // Ctrl+Shift+V, Shift+Insert.
  ['Ctrl+C with a selection', 'c', ctrl, copy, { selection: true }],
  ['Ctrl+Shift+C', 'C', { ctrl: true, shift: true }, copy],
  ['Ctrl+Shift+C with a selection', 'C', { ctrl: true, shift: true }, copy, { selection: true }],
  ['Ctrl+Insert', 'Insert', ctrl, copy],
  ['Ctrl+V', 'v', ctrl, paste],
  ['Ctrl+Shift+V', 'V', { ctrl: true, shift: true }, paste],
  ['Shift+Insert', 'Insert', { shift: true }, paste],
  ['Ctrl+Alt+V (AltGr)', 'v', { ctrl: true, alt: true }, char(118)],
  // The browser's: zoom, the tabs by number, Ctrl+Shift with a letter (developer tools,
  // reload, private window ...).
  ['Ctrl+Plus', '+', { ctrl: true, shift: true, code: 'Equal' }, null],
  ['Ctrl+=', '=', ctrl, null],
  ['Ctrl+Plus on the keypad', '+', { ctrl: true, code: 'NumpadAdd' }, null],
  ['Ctrl+0', '0', ctrl, null],
  ['Ctrl+1', '1', ctrl, null],
  ['Ctrl+9', '9', ctrl, null],
  ...[...'IJKRPNTWBMO'].map((letter) =>
    [`Ctrl+Shift+${letter}`, letter, { ctrl: true, shift: true }, null]),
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

  // Layouts that type no Latin letter: Ctrl and Alt count by the physical key.
  ['Russian Ctrl+С (C)', 'с', { ctrl: true, code: 'KeyC' }, char(3)],
  ['Russian Ctrl+З (P)', 'з', { ctrl: true, code: 'KeyP' }, { kind: 'printer' }],
  ['Russian Ctrl+Г (U)', 'г', { ctrl: true, code: 'KeyU' }, char(21)],
  ['Russian Ctrl+Shift+С (C)', 'С', { ctrl: true, shift: true, code: 'KeyC' }, copy],
  ['Russian Ctrl+М (V)', 'м', { ctrl: true, code: 'KeyV' }, paste],
  ['Russian Ctrl+Д (L)', 'д', { ctrl: true, code: 'KeyL' }, null],
  ['Russian Alt+Е (T)', 'е', { alt: true, code: 'KeyT' }, char(20)],
  ['Greek Ctrl+ψ (C)', 'ψ', { ctrl: true, code: 'KeyC' }, char(3)],
  ['Greek Ctrl+π (P)', 'π', { ctrl: true, code: 'KeyP' }, { kind: 'printer' }],
  ['Greek Alt+ς (W)', 'ς', { alt: true, code: 'KeyW' }, char(23)],
  ['Greek Ctrl+C with a selection', 'ψ', { ctrl: true, code: 'KeyC' }, copy, { selection: true }],
  // A Latin letter counts as typed, wherever its key is (AZERTY: A where a US Q is, and
  // the comma where a US M is).
  ['AZERTY Ctrl+A', 'a', { ctrl: true, code: 'KeyQ' }, char(1)],
  ['AZERTY Ctrl+Q', 'q', { ctrl: true, code: 'KeyA' }, char(17)],
  ['AZERTY Ctrl+,', ',', { ctrl: true, code: 'KeyM' }, OTHER],
  ['Dvorak Ctrl+P', 'p', { ctrl: true, code: 'KeyR' }, { kind: 'printer' }],
  ['Ctrl+é (Czech, Digit3)', 'é', { ctrl: true, code: 'Digit3' }, OTHER],
  // AltGr as Ctrl+Alt with a letter key: the character, not the letter.
  ['AltGr+Q on a German layout', '@', { ctrl: true, alt: true, code: 'KeyQ' }, char(64)],
  ['Russian AltGr+С', '©', { ctrl: true, alt: true, code: 'KeyC' }, char(0xa9)],

  // A Mac: Option types characters; Ctrl+T, W, V, N and the other Ctrl letters are the line
  // editor's (the browsers keep Command); Command is the browser's.
  ['Mac Option+L (@, German)', '@', { alt: true, code: 'KeyL' }, char(64), mac],
  ['Mac Option+7 (|, German)', '|', { alt: true, code: 'Digit7' }, char(124), mac],
  ['Mac Option+N (~, German)', '~', { alt: true, code: 'KeyN' }, char(126), mac],
  ['Mac Option+5 ([, German)', '[', { alt: true, code: 'Digit5' }, char(91), mac],
  ['Mac Option+T (†)', '†', { alt: true, code: 'KeyT' }, char(0x2020), mac],
  ['Mac Option+W (∑)', '∑', { alt: true, code: 'KeyW' }, char(0x2211), mac],
  ['Mac Option+Shift+8 (°)', '°', { alt: true, shift: true, code: 'Digit8' }, char(0xb0), mac],
  ['Mac Option+E (a dead key)', 'Dead', { alt: true, code: 'KeyE' }, null, mac],
  ['Mac Option+Left', 'ArrowLeft', { alt: true }, OTHER, mac],
  ['Mac Ctrl+T', 't', ctrl, char(20), mac],
  ['Mac Ctrl+W', 'w', ctrl, char(23), mac],
  ['Mac Ctrl+V', 'v', ctrl, char(22), mac],
  ['Mac Ctrl+N', 'n', ctrl, char(14), mac],
  ['Mac Ctrl+C', 'c', ctrl, char(3), mac],
  ['Mac Ctrl+C with a selection', 'c', ctrl, copy, { mac: true, selection: true }],
  ['Mac Ctrl+Shift+V', 'V', { ctrl: true, shift: true }, paste, mac],
  ['Mac Ctrl+Shift+A', 'A', { ctrl: true, shift: true }, char(1), mac],
  ['Mac Ctrl+0', '0', ctrl, OTHER, mac],
  ['Mac Command+V', 'v', { meta: true }, null, mac],
  ['Mac Command+C with a selection', 'c', { meta: true }, copy, { mac: true, selection: true }],
  ['Mac Command+C', 'c', { meta: true }, null, mac],
  ['Meta+C with a selection elsewhere', 'c', { meta: true }, null, { selection: true }],
  ['Mac Command+Option+I', 'ˆ', { meta: true, alt: true, code: 'KeyI' }, null, mac],
];

test('every key of the table', () => {
  for (const [what, key, modifiers, expected, context] of TABLE) {
    assert.deepEqual(translateKey(keyEvent(key, modifiers), context), expected, what);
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
