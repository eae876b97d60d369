// Only a browser without JavaScript modules runs this: it tells so instead of a blank page.
document.getElementById('message').textContent =
  'vardeln needs a newer browser: this one runs no JavaScript modules or WebAssembly.';
