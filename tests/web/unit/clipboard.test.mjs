// What the Copy screen button copies (hosts/web/page/clipboard.js), and which machines count as a
// Mac for the keys (hosts/web/page/wiring.js).
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { screenAsText } from '../../../hosts/web/page/clipboard.js';

test('the screen as text: 25 lines, trailing blanks trimmed, each ended', () => {
  const rows = Array.from({ length: 25 }, () => ' '.repeat(80));
  rows[0] = `╔${'═'.repeat(78)}╗`;
  rows[1] = '║  Required Cavity Depth =  2.060154'.padEnd(79, ' ') + '║';
  rows[24] = '1       2      '.padEnd(80, ' ');
  const text = screenAsText(rows);
  const lines = text.split('\n');
  assert.equal(lines.length, 26);
  assert.equal(lines[25], '', 'the last line ended too');
  assert.equal(lines[0], rows[0]);
  assert.equal(lines[1], rows[1], 'blanks inside a row kept');
  assert.equal(lines[2], '', 'a blank row an empty line');
  assert.equal(lines[24], '1       2');
  assert.equal(screenAsText(['a \u00a0 ', 'b']), 'a\nb\n', 'a no-break blank is a blank too');
});

test('a Mac by its platform', async () => {
  // wiring.js reads no DOM when it is imported.
  const { isMac } = await import('../../../hosts/web/page/wiring.js');
  for (const platform of ['MacIntel', 'iPhone', 'iPad']) assert.equal(isMac({ platform }), true, platform);
  assert.equal(isMac({ userAgentData: { platform: 'macOS' }, platform: '' }), true);
  for (const platform of ['Win32', 'Linux x86_64', '']) assert.equal(isMac({ platform }), false, platform);
  assert.equal(isMac({ userAgentData: { platform: 'Windows' }, platform: 'MacIntel' }), false,
    'the client hint first');
});
