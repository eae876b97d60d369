// The page's DOM wiring: key, input, composition and paste events on the screen become the
// program's events (keys.js); the bell; the screen refitted when the window changes. All
// of it from start() to stop().
import { inputEvents, translateKey, translatePaste } from './keys.js';

// The bell shows as a short flash of the screen's frame.
const BELL_FLASH_MS = 120;

export class PageWiring {
  // `screen` a Screen (started), `frame` the element that flashes for the bell, `send`
  // takes each of the program's events.
  constructor({ screen, frame, send }) {
    this.screen = screen;
    this.frame = frame;
    this.send = send;
    this.running = null;
  }

  start() {
    if (this.running) return;
    const listening = new AbortController();
    const running = { listening, disposables: [], timers: new Set(), frame: 0 };
    this.running = running;
    const options = { capture: true, signal: listening.signal };
    const sendAll = (events) => {
      for (const event of events) this.send(event);
    };
    const terminalElement = this.screen.terminal.element;
    terminalElement.addEventListener('keydown', (e) => {
      const event = translateKey(e);
      if (!event) return;
      e.preventDefault();
      e.stopPropagation();
      this.send(event);
    }, options);
    // A touch screen's keyboard (and an input method) types through input events, not keys.
    terminalElement.addEventListener('beforeinput', (e) => {
      const events = inputEvents(e);
      if (!events) return;
      e.preventDefault();
      e.stopPropagation();
      sendAll(events);
    }, options);
    terminalElement.addEventListener('compositionend', (e) => {
      e.stopPropagation();
      if (e.target.value !== undefined) e.target.value = '';
      if (e.data) sendAll(translatePaste(e.data));
    }, options);
    terminalElement.addEventListener('paste', (e) => {
      e.preventDefault();
      e.stopPropagation();
      sendAll(translatePaste(e.clipboardData.getData('text/plain')));
    }, options);
    // The print dialog of Ctrl+P is suppressed also when the pane's buttons have the focus:
    // printing goes through the pane's own button.
    window.addEventListener('keydown', (e) => {
      if (e.ctrlKey && !e.altKey && (e.key === 'p' || e.key === 'P')) e.preventDefault();
    }, { signal: listening.signal });
    running.disposables.push(this.screen.terminal.onBell(() => {
      this.frame.classList.add('bell');
      const timer = setTimeout(() => {
        running.timers.delete(timer);
        this.frame.classList.remove('bell');
      }, BELL_FLASH_MS);
      running.timers.add(timer);
    }));
    window.addEventListener('resize', () => {
      if (running.frame) return;
      running.frame = requestAnimationFrame(() => {
        running.frame = 0;
        this.screen.fit();
      });
    }, { signal: listening.signal });
  }

  stop() {
    const running = this.running;
    if (!running) return;
    this.running = null;
    running.listening.abort();
    for (const disposable of running.disposables) disposable.dispose();
    for (const timer of running.timers) clearTimeout(timer);
    if (running.frame) cancelAnimationFrame(running.frame);
    this.frame.classList.remove('bell');
  }
}
