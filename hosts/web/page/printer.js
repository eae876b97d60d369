// The printer pane: what printer echo sends collects here; the user prints the pane alone
// (the page's print style hides everything else) or saves it as a text file. Each flush of
// the program's printer adds one text node, whatever the pane holds already.

// The printer's line ends are CR LF, the pane's LF; a CR at the end of one flush waits for
// the next, which may start with its LF.
export class LineEnds {
  constructor() {
    this.heldReturn = false;
  }

  take(text) {
    let whole = this.heldReturn ? `\r${text}` : text;
    this.heldReturn = whole.endsWith('\r');
    if (this.heldReturn) whole = whole.slice(0, -1);
    return whole.replace(/\r\n/g, '\n');
  }

  // What is held back, for a reader of everything so far.
  get held() {
    return this.heldReturn ? '\r' : '';
  }
}

export class PrinterPane {
  constructor({ text, state, printButton, saveButton, clearButton }) {
    this.textElement = text;
    this.stateElement = state;
    this.buttons = { print: printButton, save: saveButton, clear: clearButton };
    this.decoder = new TextDecoder('utf-8');
    this.lineEnds = new LineEnds();
    this.pieces = [];
    this.listening = null;
  }

  start() {
    if (this.listening) return;
    this.listening = new AbortController();
    const { signal } = this.listening;
    this.buttons.print.addEventListener('click', () => window.print(), { signal });
    this.buttons.save.addEventListener('click', () => this.save(), { signal });
    this.buttons.clear.addEventListener('click', () => this.clear(), { signal });
  }

  stop() {
    this.listening?.abort();
    this.listening = null;
  }

  // The pane's text, LF line ends.
  get contents() {
    return this.pieces.join('') + this.lineEnds.held;
  }

  append(bytes) {
    const text = this.lineEnds.take(this.decoder.decode(bytes, { stream: true }));
    if (text === '') return;
    this.pieces.push(text);
    this.textElement.append(text);
    this.textElement.scrollTop = this.textElement.scrollHeight;
  }

  showEcho(on) {
    this.stateElement.textContent = on ? 'Printer echo on' : 'Printer echo off';
    this.stateElement.classList.toggle('on', on);
  }

  clear() {
    this.pieces = [];
    this.lineEnds = new LineEnds();
    this.textElement.replaceChildren();
  }

  // The saved file's text: the printer's own CR LF line ends.
  savedText() {
    return this.contents.replace(/\r?\n/g, '\r\n');
  }

  save() {
    const blob = new Blob([this.savedText()], { type: 'text/plain' });
    const url = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = url;
    link.download = 'vardeln-printer.txt';
    link.click();
    setTimeout(() => URL.revokeObjectURL(url), 0);
  }
}
