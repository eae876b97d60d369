// The page in each browser engine (tests/web/browser.mjs), typed at with real key events
// (page.keyboard):
//
//   node tests/web/browser_test.mjs BUILD_WEB NATIVE_SCREENS [--engines LIST] [--screenshot FILE]
//
// BUILD_WEB is served on 127.0.0.1 by the test's own static server; NATIVE_SCREENS is
// tests/web/native_screens.cpp built, the native program's screens for the same roads.
// LIST is a comma-separated list of engines (all of them unless given). With --screenshot,
// only the README's first worked example is typed in the first engine listed (chromium
// unless given) and the page is saved.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { ENGINES, launchBrowser } from './browser.mjs';
import { keyCases } from './key_cases.mjs';
import { serve } from './static_server.mjs';

const usage = 'usage: node tests/web/browser_test.mjs BUILD_WEB NATIVE_SCREENS [--engines LIST] [--screenshot FILE]';
const [root, nativeScreens, ...options] = process.argv.slice(2);
let engines = null;
let screenshotFile = null;
let understood = true;
for (let i = 0; i < options.length; i += 2) {
  if (options[i] === '--engines' && options[i + 1]) engines = options[i + 1].split(',').filter(Boolean);
  else if (options[i] === '--screenshot' && options[i + 1]) screenshotFile = options[i + 1];
  else understood = false;
}
if (!understood || !root || !nativeScreens || (engines && engines.some((e) => !ENGINES.includes(e)))) {
  console.error(usage);
  console.error(`the engines: ${ENGINES.join(', ')}`);
  process.exit(2);
}
engines ||= screenshotFile ? ['chromium'] : ENGINES;

// What an engine cannot do through its driver: the cases it skips, each with the reason.
const SKIPPED = {
  firefox: {
    'pasted text is typed ahead': 'Firefox ignores the data of a synthetic paste event (the clipboardData of a ClipboardEvent made by a script reads empty)',
    'the pause: Ctrl+NumLock pauses too': "WebDriver's key table (which BiDi's input actions use) has no NumLock",
    'a pasted CR LF is one Enter': 'Firefox ignores the data of a synthetic paste event (as above)',
    'copy and paste: the selection, the screen, three pastes, the glyph of Ctrl+V': "WebDriver BiDi's permissions.setPermission refuses Firefox the clipboard-read permission the case grants itself",
  },
  webkit: {
    'the pause: Ctrl+NumLock pauses too': "WebDriver's key table has no NumLock",
    'copy and paste: the selection, the screen, three pastes, the glyph of Ctrl+V': 'WebDriver has no command to grant the clipboard permissions the case grants itself (puppeteer\'s overridePermissions)',
  },
};

// The README's worked examples: each entry typed and followed by Enter.
const PERFORATED = ['', '', '500', '1', '.25', '.1875', '1', '1', '90'];
const SLOT = ['', '', '250', '2', '.75', '3', '6'];
// Where the frequency entry's typed text starts: after "Resonant Frequency? " at column 28.
const ENTRY_COLUMN = 48;

class Check {
  constructor(name) {
    this.name = name;
    this.failures = [];
  }
  equal(got, expected, what) {
    const a = JSON.stringify(got);
    const b = JSON.stringify(expected);
    if (a !== b) this.failures.push(`${what}: got ${a}, expected ${b}`);
  }
  true(condition, what) {
    if (!condition) this.failures.push(what);
  }
}

// The engine the cases run in, and the test's server for it: set for each engine below.
let engine = null;
let browser = null;
let url = null;
let pageRequests = [];
let consoleErrors = [];

// `watched`: the page's requests and console errors count for the last check.
async function openPage({ watched = true } = {}) {
  const page = await browser.newPage();
  page.on('request', (request) => pageRequests.push(request.url()));
  if (watched) {
    page.on('console', (message) => {
      if (message.type() === 'error') consoleErrors.push(message.text());
    });
    page.on('pageerror', (error) => consoleErrors.push(error.message));
  }
  await page.goto(url);
  await page.waitForFunction(() => window.vardeln && window.vardeln.waiting(), { timeout: 10000 });
  await settle(page);
  return page;
}

// The program waits for a key with nothing queued, and the emulator shows all it wrote.
async function settle(page) {
  await page.waitForFunction(() => window.vardeln.waiting(), { timeout: 10000 });
  await page.evaluate(() => window.vardeln.settled());
}

async function typeEntries(page, entries) {
  for (const entry of entries) {
    if (entry) await page.keyboard.type(entry);
    await page.keyboard.press('Enter');
    await settle(page);
  }
}

async function press(page, ...keys) {
  for (const key of keys) await page.keyboard.press(key);
  await settle(page);
}

async function chord(page, modifier, key) {
  await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  await page.keyboard.up(modifier);
  await settle(page);
}

const screenText = (page) => page.evaluate(() => window.vardeln.screenText());
const cursor = (page) => page.evaluate(() => window.vardeln.cursor());
const printed = (page) => page.evaluate(() => window.vardeln.printed());
const rowOf = (rows, text) => rows.findIndex((row) => row.includes(text)) + 1;
const entryText = async (page, length) =>
  (await screenText(page))[1].slice(ENTRY_COLUMN - 1, ENTRY_COLUMN - 1 + length);

// axe-core's audit of the page as it is: its violations of any impact, each as its rule, its
// impact and the elements it names. axe's script goes in through the driver, which the
// page's policy does not govern (the page itself admits no script of another origin).
const AXE_SOURCE = fs.readFileSync(new URL('../../node_modules/axe-core/axe.min.js', import.meta.url), 'utf8');
async function accessibilityViolations(page) {
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.evaluate(AXE_SOURCE);
  return page.evaluate(async () => {
    const results = await window.axe.run(document, { resultTypes: ['violations'] });
    return results.violations.map((v) => ({ rule: v.id, impact: v.impact,
      elements: v.nodes.map((n) => n.target.join(' ')) }));
  });
}

// The native program's screens are the same for every engine: each road runs once.
const nativeScreensOf = new Map();
function native(entries) {
  const key = JSON.stringify(entries);
  if (!nativeScreensOf.has(key)) nativeScreensOf.set(key, runNative(entries));
  return nativeScreensOf.get(key);
}

function runNative(entries) {
  const result = spawnSync(nativeScreens, { input: entries.map((e) => `${e}\n`).join('') });
  if (result.status !== 0) throw new Error(`native_screens failed: ${result.stderr}`);
  const lines = result.stdout.toString('utf8').split('\n');
  const [, row, column, visible] = lines[50].split(' ').map(Number);
  return { text: lines.slice(0, 25), colors: lines.slice(25, 50),
    cursor: { row, column, visible: visible === 1 } };
}

async function sameAsNative(check, entries) {
  const page = await openPage();
  await typeEntries(page, entries);
  const expected = native(entries);
  const text = await screenText(page);
  const colors = await page.evaluate(() => window.vardeln.colors());
  for (let row = 0; row < 25; row++) {
    check.equal(text[row], expected.text[row], `row ${row + 1}`);
    check.equal(colors[row], expected.colors[row], `colours of row ${row + 1}`);
  }
  check.equal(await cursor(page), expected.cursor, 'cursor');
  return page;
}

const cases = {
  async 'perforated panel example, cell for cell as the native program'(check) {
    const page = await sameAsNative(check, PERFORATED);
    check.true((await screenText(page)).some((row) => row.includes('Required Cavity Depth =  2.060154')),
      'the depth 2.060154 is shown');
    // Colour 2 on 0 is the PC's green on black.
    const green = await page.$eval('.xterm-rows .xterm-fg-2', (e) => getComputedStyle(e).color);
    check.equal(green, 'rgb(0, 170, 0)', 'the PC green');
    check.equal(await page.$eval('.xterm-viewport', (e) => e.offsetWidth - e.clientWidth), 0,
      'no scroll bar beside the screen');
    await page.close();
  },

  async 'slot absorber example, cell for cell as the native program'(check) {
    const page = await sameAsNative(check, SLOT);
    check.true((await screenText(page)).some((row) => row.includes('6              .192')),
      'the table row 6  .192 is shown');
    await page.close();
  },

  async 'accessibility audit (axe): the first screen and the worked example'(check) {
    const page = await openPage();
    check.equal(await accessibilityViolations(page), [], 'violations on the first screen');
    check.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')),
      'Keyboard input to vardeln', 'the label of the input that has the focus');
    await typeEntries(page, PERFORATED);
    check.equal(await accessibilityViolations(page), [], 'violations after the worked example');
    await page.close();
  },

  async 'line editor keys'(check) {
    const page = await openPage();
    await typeEntries(page, ['', '']);
    await press(page, 'a', 'c', 'ArrowLeft', 'Insert', 'b');
    check.equal(await entryText(page, 4), 'abc ', 'Insert puts b before c');
    check.equal((await cursor(page)).column, ENTRY_COLUMN + 2, 'cursor after the b');
    await press(page, 'Home', 'Delete');
    check.equal(await entryText(page, 3), 'bc ', 'Home, Delete');
    await press(page, 'End', 'Backspace');
    check.equal(await entryText(page, 2), 'b ', 'End, Backspace');
    await press(page, 'Escape');
    check.equal(await entryText(page, 1), ' ', 'Esc erases the line');
    await page.keyboard.type('12.5 mm');
    await press(page);
    await chord(page, 'Control', 'ArrowLeft');
    check.equal((await cursor(page)).column, ENTRY_COLUMN + 5, 'Ctrl+Left to the m');
    await chord(page, 'Control', 'ArrowLeft');
    check.equal((await cursor(page)).column, ENTRY_COLUMN + 3, 'Ctrl+Left to the 5');
    await chord(page, 'Control', 'ArrowRight');
    check.equal((await cursor(page)).column, ENTRY_COLUMN + 5, 'Ctrl+Right to the m');
    await chord(page, 'Control', 'End');
    check.equal(await entryText(page, 8), '12.5    ', 'Ctrl+End deletes to the end');
    await chord(page, 'Control', 'b');
    check.equal((await cursor(page)).column, ENTRY_COLUMN + 3, 'Ctrl+B is word back');
    await press(page, 'Escape', 'Tab');
    check.equal((await cursor(page)).column, ENTRY_COLUMN + 8, 'Tab to the next stop of 8');
    await press(page, 'Escape');
    await chord(page, 'Alt', 't');
    check.equal((await screenText(page))[24].slice(0, 10), '1       2 ', 'Alt+T shows the function-key row');
    await chord(page, 'Alt', 't');
    check.equal((await screenText(page))[24].trim(), '', 'Alt+T again hides it');
    const before = await screenText(page);
    await page.evaluate(() => {
      window.bells = 0;
      new MutationObserver(() => {
        if (document.getElementById('screen').classList.contains('bell')) window.bells++;
      }).observe(document.getElementById('screen'), { attributes: true });
    });
    await press(page, 'F1', 'F12');
    check.equal(await page.evaluate(() => window.bells), 0, 'F1 and F12 are silent');
    await press(page, 'ArrowUp');
    await page.waitForFunction(() => window.bells === 1, { timeout: 2000 }).catch(() => {});
    check.equal(await page.evaluate(() => window.bells), 1, 'Up flashes the bell');
    check.equal(await screenText(page), before, 'F1, F12 and Up change nothing');
    await page.keyboard.type('440');
    await press(page, 'Enter');
    check.true((await screenText(page))[3].includes('Please Choose'), 'Enter accepts: the menu follows');
    check.equal((await screenText(page))[1].slice(27, 51), 'Resonant Frequency? 440 ', 'the accepted line');
    await page.close();
  },

  async 'Shift+Tab is the line editor\'s, also where it comes as an unidentified key'(check) {
    const page = await openPage();
    await typeEntries(page, ['', '']);
    await page.keyboard.type('44');
    await settle(page);
    const before = await screenText(page);
    await page.evaluate(() => {
      window.bells = 0;
      new MutationObserver(() => {
        if (document.getElementById('screen').classList.contains('bell')) window.bells++;
      }).observe(document.getElementById('screen'), { attributes: true });
    });
    const inScreen = () => page.evaluate(() => document.getElementById('screen').contains(document.activeElement));
    await chord(page, 'Shift', 'Tab');
    await page.waitForFunction(() => window.bells === 1, { timeout: 2000 }).catch(() => {});
    check.equal(await page.evaluate(() => window.bells), 1, 'Shift+Tab sounds the bell');
    check.true(await inScreen(), 'the screen keeps the focus');
    // As WebKitGTK sends it: key "Unidentified", code Tab.
    await page.evaluate(() => document.activeElement.dispatchEvent(new KeyboardEvent('keydown',
      { key: 'Unidentified', code: 'Tab', shiftKey: true, bubbles: true, cancelable: true })));
    await settle(page);
    await page.waitForFunction(() => window.bells === 2, { timeout: 2000 }).catch(() => {});
    check.equal(await page.evaluate(() => window.bells), 2, 'an unidentified key on Tab is Shift+Tab');
    check.true(await inScreen(), 'the screen still has the focus');
    check.equal(await screenText(page), before, 'the entry is as it was');
    await page.close();
  },

  async 'pasted text is typed ahead'(check) {
    const page = await openPage();
    await typeEntries(page, ['', '']);
    await page.evaluate(() => {
      const data = new DataTransfer();
      data.setData('text/plain', '440\r\n1\r\n');
      document.querySelector('.xterm-helper-textarea').dispatchEvent(
        new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    });
    await settle(page);
    const rows = await screenText(page);
    check.equal(rows[1].slice(27, 51), 'Resonant Frequency? 440 ', 'the frequency');
    check.true(rows.some((row) => row.includes('PERFORATED PANELS')), 'the choice 1 too');
    await page.close();
  },

  async 'a pasted CR LF is one Enter'(check) {
    const page = await openPage();
    await typeEntries(page, ['', '']);
    const paste = (text) => page.evaluate((text) => {
      const data = new DataTransfer();
      data.setData('text/plain', text);
      document.querySelector('.xterm-helper-textarea').dispatchEvent(
        new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    }, text);
    await paste('440\r\n');
    await settle(page);
    let rows = await screenText(page);
    check.equal(rows[1].slice(27, 51), 'Resonant Frequency? 440 ', 'the frequency');
    // A second Enter would answer the choice entry (an empty choice shows the panels too).
    check.equal(rows[8].slice(29, 47), 'Your Choice Is ?  ', 'the choice entry, empty');
    check.equal(await cursor(page), { row: 9, column: 47, visible: true }, 'waiting for the choice');
    check.true(!rows.some((row) => row.includes('PERFORATED')), 'no panels yet');
    await paste('1\r\n');
    await settle(page);
    rows = await screenText(page);
    check.true(rows.some((row) => row.includes('PERFORATED PANELS')), 'then the choice 1');
    await page.close();
  },

  async 'a touch screen keyboard types through input events'(check) {
    const page = await openPage();
    await typeEntries(page, ['', '']);
    await page.evaluate(() => {
      const area = document.querySelector('.xterm-helper-textarea');
      const input = (inputType, data) => area.dispatchEvent(
        new InputEvent('beforeinput', { inputType, data, bubbles: true, cancelable: true }));
      input('insertText', '45');
      input('deleteContentBackward', null);
      input('insertText', '0');
      area.dispatchEvent(new CompositionEvent('compositionend', { data: '0', bubbles: true }));
      input('insertLineBreak', null);
    });
    await settle(page);
    const rows = await screenText(page);
    check.equal(rows[1].slice(27, 51), 'Resonant Frequency? 400 ', 'the frequency');
    check.true(rows[3].includes('Please Choose'), 'the line break is Enter');
    await page.close();
  },

  async 'a refused entry: Redo from start'(check) {
    const page = await openPage();
    await typeEntries(page, ['', '', '12abc']);
    const rows = await screenText(page);
    check.equal(rows[2].slice(0, 16), 'Redo from start ', 'row 3');
    check.equal(rows[3].slice(0, 2), '? ', 'the entry asks again on row 4');
    check.equal(await cursor(page), { row: 4, column: 3, visible: true }, 'cursor');
    await page.close();
  },

  async 'a fault report (a zero spacing, line 10200), then a new run'(check) {
    const page = await openPage();
    await typeEntries(page, ['', '', '500', '1', '.25', '.1875', '1', '0', '90']);
    const rows = await screenText(page);
    const report = rowOf(rows, 'Division by zero in line 10200 of module VARDELN  at address ');
    check.true(report > 0, 'the report line');
    check.equal(rows[report + 1].slice(0, 31), 'Hit any key to return to system', 'the end-of-run prompt');
    await press(page, 'x');
    const next = await screenText(page);
    check.true(next[1].includes('-- VARDELN --'), 'a new run shows the first opening screen');
    check.equal(next[22].slice(0, 29), 'To Continue Press <ENTER>. ? ', 'its pause');
    check.equal(await page.evaluate(() => window.vardeln.runs), 2, 'the second run');
    await page.close();
  },

  async 'the break: Ctrl+C after the typed text, Ctrl+Break at the cursor'(check) {
    let page = await openPage();
    await typeEntries(page, ['', '', '500']);
    await page.keyboard.type('12');
    await chord(page, 'Control', 'c');
    let rows = await screenText(page);
    check.equal(rows[8].slice(29, 55), 'Your Choice Is ? 12*Break*', 'Ctrl+C');
    check.equal(rows[9].slice(0, 31), 'Hit any key to return to system', 'the end-of-run prompt');
    await page.close();
    page = await openPage();
    await typeEntries(page, ['', '']);
    await page.keyboard.type('75');
    await press(page, 'Home');
    await chord(page, 'Control', 'Pause');
    rows = await screenText(page);
    check.equal(rows[1].slice(27, 56), 'Resonant Frequency? *Break*  ', 'Ctrl+Break at the cursor');
    await page.close();
  },

  async 'the pause: the key that ends it is consumed, the next one typed'(check) {
    const page = await openPage();
    await typeEntries(page, ['', '']);
    await press(page, 'Pause', 'Insert', 'x', '7');
    check.equal(await entryText(page, 2), '7 ', 'Insert and x consumed, 7 typed');
    await page.close();
  },

  async 'the pause: Ctrl+NumLock pauses too'(check) {
    const page = await openPage();
    await typeEntries(page, ['', '']);
    await chord(page, 'Control', 'NumLock');
    await press(page, 'y', '5');
    check.equal(await entryText(page, 2), '5 ', 'y consumed, 5 typed');
    await page.close();
  },

  async 'printer echo into the pane'(check) {
    const page = await openPage();
    await typeEntries(page, ['', '']);
    await chord(page, 'Control', 'p');
    check.equal(await page.$eval('#printer-state', (e) => e.textContent), 'Printer echo on', 'state');
    await typeEntries(page, ['500']);
    await chord(page, 'Control', 'p');
    await typeEntries(page, ['1']);
    const text = await printed(page);
    check.true(text.startsWith('500'), `the accepted line first: ${JSON.stringify(text.slice(0, 20))}`);
    check.true(text.includes('Please Choose'), 'the menu rows');
    check.true(text.includes('Your Choice Is ? '), 'up to the choice entry');
    check.true(!text.includes('PERFORATED'), 'nothing after echo was switched off');
    check.equal(await page.$eval('#printer-state', (e) => e.textContent), 'Printer echo off', 'state');
    check.equal(await page.$eval('#printer-text', (e) => e.textContent), text, 'the pane shows it');
    await page.close();
  },

  async 'a new run after the end of the run'(check) {
    const page = await openPage();
    await typeEntries(page, ['', '', '500', '4']);
    check.true((await screenText(page)).some((row) => row.includes('Thank you for using this program')),
      'the closing block');
    await typeEntries(page, ['']);
    check.true((await screenText(page))[1].includes('-- VARDELN --'), 'the first opening screen again');
    check.equal(await page.evaluate(() => window.vardeln.runs), 2, 'the second run');
    await page.close();
  },

  async 'the screen after the window is resized'(check) {
    const page = await openPage();
    await typeEntries(page, PERFORATED);
    const before = await screenText(page);
    for (const [width, height] of [[700, 420], [1600, 1000], [1280, 800]]) {
      await page.setViewport({ width, height });
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
      const box = await page.$eval('.xterm-screen', (e) => {
        const r = e.getBoundingClientRect();
        return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
      });
      check.true(box.left >= 0 && box.top >= 0 && box.right <= width && box.bottom <= height,
        `the screen fits ${width} x ${height}: ${JSON.stringify(box)}`);
      // As large as its room allows: a tenth more would not fit in one direction (which of
      // the two binds depends on the engine's font metrics).
      const room = await page.evaluate(() => {
        const program = document.querySelector('.program').getBoundingClientRect();
        const keys = document.getElementById('keys').getBoundingClientRect();
        return { width: program.width - 16, height: program.height - keys.height - 8 - 16 };
      });
      check.true((box.right - box.left) * 1.1 > room.width || (box.bottom - box.top) * 1.1 > room.height,
        `the screen fills its room at ${width} x ${height}: ${JSON.stringify(box)} in ${JSON.stringify(room)}`);
      check.equal(await screenText(page), before, `the same screen at ${width} x ${height}`);
    }
    await page.close();
  },

  async 'a browser without WebAssembly gets a sentence, not a blank page'(check) {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      delete globalThis.WebAssembly;
    });
    await page.goto(url);
    await page.waitForFunction(() => document.getElementById('message').textContent.includes('needs a browser with WebAssembly'));
    const message = await page.$eval('#message', (e) => ({ text: e.textContent, shown: !e.hidden }));
    check.true(message.shown && /needs a browser with WebAssembly/.test(message.text), message.text);
    await page.close();
  },

  async 'security: the page policy, no storage, no cookies'(check) {
    const html = fs.readFileSync(path.join(root, 'index.html'), 'utf8');
    const policy = /http-equiv="Content-Security-Policy" content="([^"]*)"/.exec(html);
    check.true(policy !== null, 'a Content-Security-Policy');
    const scripts = policy ? /script-src ([^;]*)/.exec(policy[1])[1].split(' ') : [];
    check.equal(scripts.filter((s) => s !== "'self'" && s !== "'wasm-unsafe-eval'"), [],
      'scripts from the page\'s own origin only');
    check.true(!/<script(?![^>]*\bsrc=)[^>]*>/.test(html), 'no inline script');
    check.true(!/\son[a-z]+=/.test(html), 'no inline event handler');
    // The policy refuses an inline script and eval (which the browser reports in the
    // console: this page's console is not watched).
    const page = await openPage({ watched: false });
    await typeEntries(page, ['', '', '500']);
    const stored = await page.evaluate(() => localStorage.length + sessionStorage.length + document.cookie.length);
    check.equal(stored, 0, 'nothing stored');
    check.equal((await page.cookies()).length, 0, 'no cookies');
    const refused = await page.evaluate(() => new Promise((resolve) => {
      const violations = [];
      document.addEventListener('securitypolicyviolation', (e) => violations.push(e.violatedDirective));
      const script = document.createElement('script');
      script.textContent = 'window.inlineRan = true; window.evalRan = eval("true");';
      document.head.appendChild(script);
      setTimeout(() => resolve({ ran: window.inlineRan === true, violations }), 100);
    }));
    check.equal(refused.ran, false, 'an inline script does not run');
    check.true(refused.violations.some((v) => v.startsWith('script-src')), 'the policy refused it');
    await page.close();
  },
};

// Runs every case in the engine (but those it skips); the counts of passed, failed, skipped.
// The key cases are made for each engine: they take its browser and the server's address.
async function runCases() {
  const counts = { passed: 0, failed: 0, skipped: 0 };
  const skipped = SKIPPED[engine] || {};
  const label = engine.padEnd(8);
  const all = { ...cases, ...keyCases({ browser, url, openPage, settle, typeEntries, press, chord,
    screenText, cursor, printed, entryText, ENTRY_COLUMN }) };
  for (const [name, run] of Object.entries(all)) {
    if (name in skipped) {
      counts.skipped++;
      console.log(`skip ${label} ${name}: ${skipped[name]}`);
      continue;
    }
    const check = new Check(name);
    const started = performance.now();
    try {
      await run(check);
    } catch (error) {
      check.failures.push(`threw ${error.stack || error}`);
    }
    const took = `(${((performance.now() - started) / 1000).toFixed(1)} s)`;
    if (check.failures.length === 0) {
      counts.passed++;
      console.log(`ok   ${label} ${name} ${took}`);
    } else {
      counts.failed++;
      console.log(`FAIL ${label} ${name} ${took}`);
      for (const failure of check.failures) console.log(`     ${failure}`);
    }
  }
  return counts;
}

const total = { passed: 0, failed: 0, skipped: 0 };
for (const name of screenshotFile ? engines.slice(0, 1) : engines) {
  engine = name;
  pageRequests = [];
  consoleErrors = [];
  const started = Date.now();
  const launched = await launchBrowser(engine);
  browser = launched.browser;
  const served = await serve(root, 0, launched.preload);
  url = served.url;
  const { requests } = served;
  try {
    if (screenshotFile) {
      const page = await openPage();
      await page.setViewport({ width: 1280, height: 640 });
      await typeEntries(page, PERFORATED);
      await page.screenshot({ path: screenshotFile });
      console.log(`browser: ${screenshotFile} (${engine})`);
      continue;
    }
    const counts = await runCases();
    // Every request went to the test's server, for a file of BUILD_WEB; the console was clean.
    const own = requests.filter((p) => !launched.preload || p !== launched.preload.path);
    const elsewhere = pageRequests.filter((r) => !r.startsWith(url) && !r.startsWith('data:'));
    const missing = own.filter((p) => !fs.existsSync(path.join(root, p === '/' ? 'index.html' : p)));
    const network = new Check('requests and console');
    network.equal(elsewhere, [], 'requests elsewhere than 127.0.0.1');
    network.equal(missing, [], 'requests for files that build-web/ lacks');
    network.equal(consoleErrors, [], 'console errors');
    if (network.failures.length) {
      counts.failed++;
      console.log(`FAIL ${engine.padEnd(8)} requests and console`);
      for (const failure of network.failures) console.log(`     ${failure}`);
    } else {
      counts.passed++;
      console.log(`ok   ${engine.padEnd(8)} requests and console (${own.length} requests, all files of ${root})`);
    }
    console.log(`browser: ${engine} (${await browser.version()}): ${counts.passed} passed, ` +
      `${counts.failed} failed, ${counts.skipped} skipped in ${((Date.now() - started) / 1000).toFixed(1)} s`);
    for (const key of Object.keys(total)) total[key] += counts[key];
  } finally {
    await launched.close();
    served.server.close();
  }
}
if (!screenshotFile) {
  console.log(`browser: ${total.passed} passed, ${total.failed} failed, ${total.skipped} skipped`);
}
process.exit(total.failed === 0 ? 0 : 1);
