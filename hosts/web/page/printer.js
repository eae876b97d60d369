// The printer pane: what printer echo sends collects here; the user prints the pane alone
// (the page's print style hides everything else) or saves it as a text file.
export class PrinterPane {
  constructor({ text, state, printButton, saveButton, clearButton }) {
    this.textElement = text;
    this.stateElement = state;
    this.decoder = new TextDecoder('utf-8');
    this.contents = '';
    printButton.addEventListener('click', () => window.print());
    saveButton.addEventListener('click', () => this.save());
    clearButton.addEventListener('click', () => this.clear());
  }

  append(bytes) {
    // The printer's line ends are CR LF; the pane's are LF.
    this.contents += this.decoder.decode(bytes, { stream: true }).replace(/\r\n/g, '\n');
    this.textElement.textContent = this.contents;
    this.textElement.scrollTop = this.textElement.scrollHeight;
  }

  showEcho(on) {
    this.stateElement.textContent = on ? 'Printer echo on' : 'Printer echo off';
    this.stateElement.classList.toggle('on', on);
  }

  clear() {
    this.contents = '';
    this.textElement.textContent = '';
  }

  save() {
    const blob = new Blob([this.contents.replace(/\n/g, '\r\n')], { type: 'text/plain' });
    const url = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = url;
    link.download = 'vardeln-printer.txt';
    link.click();
    setTimeout(() => URL.revokeObjectURL(url), 0);
  }
}
