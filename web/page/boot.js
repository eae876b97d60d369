// The page's first script, a classic one (it runs also where the page's modules are refused):
// it says that the page is starting, keeps the keys typed before the screen is there (main.js
// types them), tells why nothing starts when the page was opened as a file, and registers the
// service worker that keeps the page for use without a network.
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
    say(SERVE);
    return;
  }
  say('Starting vardeln\u2026');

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
