// The page's start: the screen, the printer pane, the event queue and the program's host
// put together, then one run after another. Each wait of the program for a key suspends it
// (the page's event loop goes on) until the next event arrives.
import { EventQueue, makeEncoder } from './events.js';
import { installHooks } from './hooks.js';
import { ProgramHost, programEncoding } from './host.js';
import { EXTENDED_KEY_NAMES } from './keys.js';
import { PrinterPane } from './printer.js';
import { Screen } from './screen.js';
import { PageWiring, isMac } from './wiring.js';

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
  const queue = new EventQueue();
  let hooks = null;
  const host = new ProgramHost({
    queue,
    onFirstWait: () => {
      host.screen.settled().then(() => hooks.rendered()).then((at) => {
        hooks.firstScreenAt = at;
      });
    },
  });
  // The program compiles while the page sets up its screen.
  const loading = globalThis.createVardeln({ vardelnHost: host.calls() });
  const screenElement = document.getElementById('screen');
  const programElement = screenElement.parentElement;
  const keysElement = document.getElementById('keys');
  // The screen takes what the program's column leaves beside the key line.
  const room = () => {
    const box = programElement.getBoundingClientRect();
    return { width: box.width, height: box.height - keysElement.getBoundingClientRect().height - 8 };
  };
  const screen = new Screen(screenElement, room);
  const printer = new PrinterPane({
    text: document.getElementById('printer-text'),
    state: document.getElementById('printer-state'),
    printButton: document.getElementById('printer-print'),
    saveButton: document.getElementById('printer-save'),
    clearButton: document.getElementById('printer-clear'),
  });
  host.screen = screen;
  host.printer = printer;
  screen.start();
  printer.start();
  new PageWiring({ screen, frame: screenElement, send: (event) => queue.push(event),
    copyButton: document.getElementById('copy-screen') }).start();
  // A Mac's Option key types characters: there Ctrl+T is the function-key row (keys.js).
  if (isMac()) document.getElementById('key-function-row').textContent = 'Ctrl+T';
  hooks = installHooks({ screen, printer, queue });
  // Keys typed while the program loads wait in the queue for its first entry.
  screen.focus();

  const vardeln = await loading;
  queue.connect(makeEncoder(programEncoding(vardeln), EXTENDED_KEY_NAMES));
  await document.fonts.ready;
  screen.fit();

  message.hidden = true;
  screen.focus();
  for (;;) {
    hooks.runs += 1;
    await vardeln.ccall('vardeln_run_page', null, [], [], { async: true });
  }
}

start().catch((error) => {
  fail(`vardeln could not start: ${error && error.message ? error.message : error}`);
  throw error;
});
