// The printer pane's text (hosts/web/page/printer.js): the printer's CR LF line ends as LF in the
// pane and CR LF again in the saved file, however the flushes split them; one text node per
// flush.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { LineEnds, PrinterPane } from '../../../hosts/web/page/printer.js';

// The pane's text element as far as the pane uses it.
function fakeText() {
  return {
    nodes: [],
    scrollTop: 0,
    get scrollHeight() { return this.nodes.length * 10; },
    append(text) { this.nodes.push(text); },
    replaceChildren() { this.nodes = []; },
  };
}

function pane() {
  const text = fakeText();
  const button = { addEventListener() {} };
  const printer = new PrinterPane({ text, state: { classList: { toggle() {} } },
    printButton: button, saveButton: button, clearButton: button });
  return { printer, text };
}

const bytes = (text) => new TextEncoder().encode(text);

test('line ends: CR LF in the printer, LF in the pane, CR LF in the saved file', () => {
  const flushes = [
    [['500\r\n'], '500\n'],
    [['a\r', '\nb\r\n'], 'a\nb\n'],
    [['a\r', '\r\n'], 'a\r\n'],
    [['\r\n\r\n'], '\n\n'],
    [['a\r', 'b'], 'a\rb'],
    [['½ ', '=\r\n'], '½ =\n'],
  ];
  for (const [pieces, shown] of flushes) {
    const { printer, text } = pane();
    for (const piece of pieces) printer.append(bytes(piece));
    assert.equal(printer.contents, shown, JSON.stringify(pieces));
    assert.equal(text.nodes.join(''), shown.endsWith('\r') ? shown.slice(0, -1) : shown);
    assert.equal(printer.savedText(), shown.replace(/\r?\n/g, '\r\n'), JSON.stringify(pieces));
    assert.ok(!printer.savedText().includes('\r\r'), 'no CR CR LF');
  }
});

test('a UTF-8 character split between two flushes', () => {
  const { printer } = pane();
  const encoded = bytes('°C\r\n');
  printer.append(encoded.subarray(0, 1));
  printer.append(encoded.subarray(1));
  assert.equal(printer.contents, '°C\n');
});

test('each flush adds one text node; Clear empties the pane', () => {
  const { printer, text } = pane();
  for (let i = 0; i < 1000; i++) printer.append(bytes(`line ${i}\r\n`));
  assert.equal(text.nodes.length, 1000);
  assert.equal(text.nodes[999], 'line 999\n');
  assert.equal(text.scrollTop, text.scrollHeight, 'scrolled to the end');
  printer.clear();
  assert.equal(printer.contents, '');
  assert.equal(text.nodes.length, 0);
  printer.append(bytes('\n'));
  assert.equal(printer.contents, '\n', 'a CR held before Clear is gone with it');
});

test('the line-end converter alone', () => {
  const ends = new LineEnds();
  assert.equal(ends.take('x\r'), 'x');
  assert.equal(ends.held, '\r');
  assert.equal(ends.take(''), '');
  assert.equal(ends.take('\ny'), '\ny');
  assert.equal(ends.held, '');
});
