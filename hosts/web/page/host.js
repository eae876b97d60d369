// The host the program calls (web/host_library.js): its wait for the page's next event,
// the events, and its output to the screen and the printer pane.

// The program's numbers for the page's events, asked once before it runs (not while it waits).
export function programEncoding(module) {
  const ask = (name, args = []) => module.ccall(name, 'number', args.map(() => 'string'), args);
  return {
    kindCode: (name) => ask('vardeln_event_kind', [name]),
    keyCode: (name) => ask('vardeln_key_code', [name]),
    valueBits: ask('vardeln_event_value_bits'),
  };
}

export class ProgramHost {
  // `queue` an EventQueue; `screen` and `printer` may be set later, before the program runs.
  // `onFirstWait` is called when the program first waits for an event.
  constructor({ queue, screen = null, printer = null, onFirstWait = () => {} }) {
    this.queue = queue;
    this.screen = screen;
    this.printer = printer;
    this.onFirstWait = onFirstWait;
    this.waited = false;
  }

  // What the module is given as `vardelnHost`.
  calls() {
    return {
      waitForEvent: (go) => {
        if (!this.waited) {
          this.waited = true;
          this.onFirstWait();
        }
        this.queue.wait(go);
      },
      takeEvent: () => this.queue.take(),
      writeScreen: (bytes) => this.screen.write(bytes),
      writePrinter: (bytes) => this.printer.append(bytes),
      showPrinterEcho: (on) => this.printer.showEcho(on),
    };
  }
}
