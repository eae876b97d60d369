// The live region's announcements (hosts/web/page/announcer.js) for the screens of a run:
//   node --test tests/web/unit/
import assert from 'node:assert/strict';
import test from 'node:test';
import { announcements, changedFields, editAnnouncement, readRow } from '../../../hosts/web/page/announcer.js';

const blank = ' '.repeat(80);
// A screen of 25 rows: `rows` maps a row's index (0-based) to its text.
function screen(rows, row, column) {
  const text = Array.from({ length: 25 }, (_, r) => readRow((rows[r] ?? '').padEnd(80)));
  return { rows: text, cursor: { row, column, visible: true } };
}
const FRAME_TOP = '╔' + '═'.repeat(77) + '╗';

test('a row reads without its frame', () => {
  assert.equal(readRow('║   Hole Diameter = ? .1875     ║ '), '    Hole Diameter = ? .1875');
  assert.equal(readRow(FRAME_TOP), '');
  assert.equal(readRow(blank), '');
});

test('a field is new when it appears, grows or moves', () => {
  const field = (before, now) => changedFields(readRow(before), readRow(now)).map((f) => f.text);
  assert.deepEqual(field('', 'Required Cavity Depth =  2.060154'), ['Required Cavity Depth =  2.060154']);
  assert.deepEqual(field('   Hole Diameter = ? .1875',
    '   Hole Diameter = ? .1875                 Hole Spacing (Horiz. ) ?'), ['Hole Spacing (Horiz. ) ?']);
  assert.deepEqual(field('Your Choice Is ? 12', 'Your Choice Is ? 12*Break*'), ['Your Choice Is ? 12*Break*']);
  assert.deepEqual(field('  abc', ' abc'), ['abc']);
  assert.deepEqual(field('same  row', 'same  row'), []);
});

test('an edit says what was typed or deleted', () => {
  const cases = [
    ['', '4', '4'], ['4', '44', '4'], ['12.5', '12.5 ', 'space'], ['abc', 'ac', 'deleted b'],
    ['abc', '', 'deleted abc'], ['ac', 'abc', 'b'], ['abc', 'axc', 'x'], ['abc', 'abc', null],
  ];
  for (const [before, now, said] of cases) assert.equal(editAnnouncement(before, now), said, `${before} -> ${now}`);
});

test('a new entry: the printed lines, then the prompt with the text before it', () => {
  const before = screen({ 1: '║   Resonant Frequency? 12abc' }, 2, 25);
  const now = screen({ 1: '║   Resonant Frequency? 12abc', 2: 'Redo from start', 3: '? ' }, 4, 3);
  const { said, entry } = announcements(before, now, true, { row: 1, column: 24 });
  assert.deepEqual(said, ['Redo from start', '?']);
  assert.deepEqual(entry, { row: 3, column: 2 });
});

test('an entry that goes on echoes its keys; other rows that change are read first', () => {
  const prompt = '   Hole Diameter = ? ';
  const entry = { row: 16, column: prompt.length };
  const start = screen({ 16: prompt }, 17, prompt.length + 1);
  const typed = screen({ 16: `${prompt}.18` }, 17, prompt.length + 4);
  assert.deepEqual(announcements(start, typed, false, entry).said, ['.18']);
  const moved = screen({ 16: `${prompt}.18` }, 17, prompt.length + 2);
  assert.deepEqual(announcements(typed, moved, false, entry).said, ['1']);
  const keyRow = screen({ 16: `${prompt}.18`, 24: '1       2' }, 17, prompt.length + 2);
  assert.deepEqual(announcements(moved, keyRow, false, entry).said, ['1', '2']);
  // Enter accepted it: the next prompt on the same row is a new entry, not typing.
  const next = screen({ 16: `${prompt}.18                 Hole Spacing (Horiz. ) ? ` }, 17, 67);
  const after = announcements(typed, next, true, entry);
  assert.deepEqual(after.said, ['Hole Spacing (Horiz. ) ?']);
  assert.deepEqual(after.entry, { row: 16, column: 66 });
});

test('the first screen is read whole', () => {
  const now = screen({ 0: FRAME_TOP, 1: '║       -- VARDELN --      ║', 22: 'To Continue Press <ENTER>. ? ' }, 23, 30);
  assert.deepEqual(announcements(null, now, true, null).said, ['-- VARDELN --', 'To Continue Press <ENTER>. ?']);
});
