// The page's cursor (hosts/web/page/cursor.js): the shape of each DECSCUSR the program sends, and
// its box, inside the 80 x 25 screen whatever column the emulator reports.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { COLUMNS, ROWS, cursorBox, cursorColumn, cursorShape } from '../../../hosts/web/page/cursor.js';

test('the shape: a block in insert mode, an underline otherwise', () => {
  // The program's renderer sends 1 (insert mode), 3 (overwrite) and 0 (given back).
  assert.equal(cursorShape([1]), 'half-block');
  assert.equal(cursorShape([2]), 'half-block');
  for (const params of [[0], [3], [4], [5], [6], [], [[1]]]) {
    assert.equal(cursorShape(params), 'underline', JSON.stringify(params));
  }
});

test('the box: the bottom of its cell, half of it in insert mode', () => {
  const screen = { width: 800, height: 500 };
  assert.deepEqual(cursorBox({ cursorX: 0, cursorY: 0, shape: 'underline', ...screen }),
    { left: 0, top: 17, width: 10, height: 3 });
  assert.deepEqual(cursorBox({ cursorX: 47, cursorY: 1, shape: 'half-block', ...screen }),
    { left: 470, top: 30, width: 10, height: 10 });
  // A tiny font still shows an underline two pixels high.
  assert.equal(cursorBox({ cursorX: 0, cursorY: 0, shape: 'underline', width: 80, height: 25 })
    .height, 2);
});

test('the box stays inside the screen: column 80 with a wrap pending is the last cell', () => {
  const screen = { width: 800, height: 500 };
  for (const cursorX of [COLUMNS - 1, COLUMNS, COLUMNS + 5]) {
    const box = cursorBox({ cursorX, cursorY: ROWS - 1, shape: 'half-block', ...screen });
    assert.equal(box.left, 790, `cursorX ${cursorX}`);
    assert.ok(box.left + box.width <= screen.width);
    assert.ok(box.top + box.height <= screen.height);
  }
  assert.equal(cursorColumn(COLUMNS), COLUMNS - 1);
  assert.equal(cursorColumn(-1), 0);
  const below = cursorBox({ cursorX: 0, cursorY: ROWS, shape: 'underline', ...screen });
  assert.ok(below.top + below.height <= screen.height, 'a row past the last is the last');
});
