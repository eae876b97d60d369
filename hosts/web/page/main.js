// The page: the program's screen, its keys, the printer pane, and one run after another.
// Each wait of the program for a key suspends it (the page's event loop goes on) until the
// next event below arrives.
import { PrinterPane } from './printer.js';
import { Screen } from './screen.js';
import { EXTENDED_KEY_NAMES, inputEvents, translateKey, translatePaste } from './keys.js';

// An event for the program is one number: its kind in the top byte (hosts/web/js_bridge.cpp).
const KIND = { key: 0, char: 1, break: 2, pause: 3, printer: 4 };
const KIND_SHIFT = 24;
// The bell shows as a short flash of the screen's frame.
const BELL_FLASH_MS = 120;

const message = document.getElementById('message');

function fail(text) {
  message.textContent = text;
  message.hidden = false;
}

async function start() {
  if (typeof WebAssembly !== 'object' || typeof globalThis.createVardeln !== 'function') {
    fail('vardeln needs a browser with WebAssembly; this one has none, or has it switched off.');
    return;
  }
  const events = [];
  let resume = null;
  const deliver = (code) => {
    events.push(code);
    if (resume) {
      const go = resume;
      resume = null;
      go();
    }
  };

  let firstWait = true;
  // The screen and the pane, made below; the program calls these only once it runs.
  let screen = null;
  let printer = null;
  const host = {
    waitForEvent(go) {
      if (firstWait) {
        firstWait = false;
        screen.settled().then(() => window.vardeln.rendered()).then((at) => {
          window.vardeln.firstScreenAt = at;
        });
      }
      if (events.length > 0) go();
      else resume = go;
    },
    takeEvent: () => (events.length > 0 ? events.shift() : -1),
    writeScreen: (bytes) => screen.write(bytes),
    writePrinter: (bytes) => printer.append(bytes),
    showPrinterEcho: (on) => printer.showEcho(on),
  };
  // The program compiles while the page sets up its screen.
  const loading = globalThis.createVardeln({ vardelnHost: host });
  const screenElement = document.getElementById('screen');
  const programElement = screenElement.parentElement;
  const keysElement = document.getElementById('keys');
  // The screen takes what the program's column leaves beside the key line.
  const room = () => {
    const box = programElement.getBoundingClientRect();
    return { width: box.width, height: box.height - keysElement.getBoundingClientRect().height - 8 };
  };
  screen = new Screen(screenElement, room);
  printer = new PrinterPane({
    text: document.getElementById('printer-text'),
    state: document.getElementById('printer-state'),
    printButton: document.getElementById('printer-print'),
    saveButton: document.getElementById('printer-save'),
    clearButton: document.getElementById('printer-clear'),
  });

  const vardeln = await loading;
  // The program's key codes by name, asked once before it runs (not while it waits).
  const keyCodes = new Map(EXTENDED_KEY_NAMES.map((name) =>
    [name, vardeln.ccall('vardeln_key_code', 'number', ['string'], [name])]));
  if ([...keyCodes.values()].includes(-1)) throw new Error('a key name the program lacks');
  const keyCode = (name) => keyCodes.get(name);
  const send = (event) => {
    if (event.kind === 'key') deliver((KIND.key << KIND_SHIFT) | keyCode(event.name));
    else if (event.kind === 'char') deliver((KIND.char << KIND_SHIFT) | event.codePoint);
    else deliver(KIND[event.kind] << KIND_SHIFT);
  };

  const terminalElement = screen.terminal.element;
  terminalElement.addEventListener('keydown', (e) => {
    const event = translateKey(e);
    if (!event) return;
    e.preventDefault();
    e.stopPropagation();
    send(event);
  }, true);
  // A touch screen's keyboard (and an input method) types through input events, not keys.
  terminalElement.addEventListener('beforeinput', (e) => {
    const events = inputEvents(e);
    if (!events) return;
    e.preventDefault();
    e.stopPropagation();
    for (const event of events) send(event);
  }, true);
  terminalElement.addEventListener('compositionend', (e) => {
    e.stopPropagation();
    if (e.target.value !== undefined) e.target.value = '';
    if (e.data) for (const event of translatePaste(e.data)) send(event);
  }, true);
  terminalElement.addEventListener('paste', (e) => {
    e.preventDefault();
    e.stopPropagation();
    for (const event of translatePaste(e.clipboardData.getData('text/plain'))) send(event);
  }, true);
  // The print dialog of Ctrl+P is suppressed also when the pane's buttons have the focus:
  // printing goes through the pane's own button.
  window.addEventListener('keydown', (e) => {
    if (e.ctrlKey && !e.altKey && (e.key === 'p' || e.key === 'P')) e.preventDefault();
  });
  screen.terminal.onBell(() => {
    screenElement.classList.add('bell');
    setTimeout(() => screenElement.classList.remove('bell'), BELL_FLASH_MS);
  });

  const fit = () => screen.fit();
  let fitPending = false;
  window.addEventListener('resize', () => {
    if (fitPending) return;
    fitPending = true;
    requestAnimationFrame(() => {
      fitPending = false;
      fit();
    });
  });
  await document.fonts.ready;
  fit();

  window.vardeln = {
    screenText: () => screen.text(),
    cursor: () => screen.cursor(),
    printed: () => printer.contents,
    colors: () => screen.colors(),
    // Resolves once the emulator shows everything the program has written.
    settled: () => screen.settled(),
    // True while the program waits for the page's next event and none is queued.
    waiting: () => resume !== null && events.length === 0,
    runs: 0,
    // Resolves with the time (performance.now()) at which the emulator next draws.
    rendered: () => new Promise((resolve) => {
      const once = screen.terminal.onRender(() => {
        once.dispose();
        resolve(performance.now());
      });
    }),
    // When the first screen was complete on the page: the program waited for its first key
    // and the emulator had drawn what it wrote (milliseconds from the navigation's start).
    firstScreenAt: null,
  };

  message.hidden = true;
  screen.focus();
  for (;;) {
    window.vardeln.runs += 1;
    await vardeln.ccall('vardeln_run_page', null, [], [], { async: true });
  }
}

start().catch((error) => {
  fail(`vardeln could not start: ${error && error.message ? error.message : error}`);
  throw error;
});
