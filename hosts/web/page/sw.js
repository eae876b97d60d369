// The page's service worker: every file of the page in a cache named after the build, so the
// page starts without a network after its first visit. The build (hosts/web/build_page.mjs) fills
// in BUILD and FILES; a new build is a new worker, which caches its own files and removes the
// caches of the builds before it. Pages open meanwhile go on with the files they started with;
// the next load takes the new ones.
const BUILD = 'unbuilt';
const FILES = [];
const CACHE = `vardeln-${BUILD}`;

self.addEventListener('install', (event) => {
  // Revalidated, not taken from the HTTP cache unasked: the files must be this build's.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('vardeln-') && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((cached) => cached || fetch(request)));
});
