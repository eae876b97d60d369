// The page's first script, a classic one (it runs also where the page's modules are refused):
// it says that the page is starting, starts the download of vardeln.wasm, shows its progress
// and compiles it as it arrives, keeps the keys typed before the screen is
// there (main.js types them), tells why nothing starts when the page was opened as a file,
// and registers the service worker that keeps the page for use without a network.
(function () {
  var message = document.getElementById('message');
  var SERVE = 'vardeln cannot start from a file: the browser runs its scripts only from a ' +
    'web server, so serve this folder (make serve-web, or python3 -m http.server in the ' +
    'folder) and open the address it prints.';
  var boot = { keys: [], served: location.protocol !== 'file:', SERVE: SERVE };
  window.vardelnBoot = boot;

  function say(text) {
    message.textContent = text;
    message.hidden = false;
  }
  if (!boot.served) {
    // The sentence alone: nothing else of the page can work.
    document.documentElement.classList.add('not-served');
    say(SERVE);
    return;
  }
  say('Starting vardeln\u2026');

  // The download, as a stream of its bytes that fills as they arrive whether or not main.js
  // reads it yet; the bar shows the bytes received against the size the build wrote into it.
  var bar = document.getElementById('progress');
  var size = Number(bar.getAttribute('max')) || 0;
  function show(received, total) {
    bar.hidden = false;
    if (total > 0 && received <= total) {
      bar.max = total;
      bar.value = received;
    } else {
      bar.removeAttribute('value');
    }
  }
  if (typeof fetch === 'function') {
    boot.wasm = fetch('vardeln.wasm', { credentials: 'same-origin' }).then(function (response) {
      if (!response.ok) throw new Error('vardeln.wasm: ' + response.status + ' ' + response.statusText);
      var total = size || Number(response.headers.get('Content-Length')) || 0;
      if (!response.body || typeof ReadableStream !== 'function') return response.arrayBuffer();
      var reader = response.body.getReader();
      var received = 0;
      show(0, total);
      return new ReadableStream({
        start: function (controller) {
          function pump() {
            return reader.read().then(function (step) {
              if (step.done) {
                controller.close();
                return undefined;
              }
              received += step.value.byteLength;
              show(received, total);
              controller.enqueue(step.value);
              return pump();
            });
          }
          pump().catch(function (error) {
            controller.error(error);
          });
        },
      });
    });
    // main.js reports a failure; this keeps it from being reported twice.
    boot.wasm.catch(function () {});
    // Compiled as it arrives, under the type WebAssembly needs whatever type the host served
    // it as, while the modules load and set the page up; main.js instantiates the module.
    if (typeof WebAssembly === 'object' && typeof WebAssembly.compileStreaming === 'function' &&
        typeof Response === 'function') {
      boot.module = boot.wasm.then(function (body) {
        if (body instanceof ArrayBuffer) return WebAssembly.compile(body);
        return WebAssembly.compileStreaming(new Response(body, { headers: { 'Content-Type': 'application/wasm' } }));
      });
      boot.module.catch(function () {});
    }
  }

  // Until main.js takes them over (it removes this listener), keys typed meanwhile wait here.
  boot.record = function (e) {
    if (e.isComposing || e.metaKey) return;
    boot.keys.push({ key: e.key, code: e.code, ctrlKey: e.ctrlKey, altKey: e.altKey,
      shiftKey: e.shiftKey, metaKey: e.metaKey, location: e.location });
  };
  window.addEventListener('keydown', boot.record, true);

  // A module or the loader that cannot be loaded fires an error on its script element.
  window.addEventListener('error', function (e) {
    var target = e.target;
    if (target && target.tagName === 'SCRIPT') {
      say('vardeln could not load its script ' + target.getAttribute('src') +
        '; reload the page to try again.');
    }
  }, true);

  if ('serviceWorker' in navigator) {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function () {
        // Without the worker the page works as before, only not without a network.
      });
    });
  }
}());
