// Keeps the game's files on the device: the first visit stores them all,
// every later one is served from the store, with a network or without. A new
// build has a new version (scripts/build-web.sh writes it on the first line),
// so the browser installs it beside the old one, which is removed once the
// new one has taken over; the page shows the new build from its next load.
const CACHE = 'vortan-' + VERSION;
const FILES = [
  './', 'index.html', 'style.css', 'page.js', 'storage.js', 'touch.js', 'instructions.html', 'manifest.json',
  'vortan.js', 'vortan.wasm', 'vortan.data', 'vortan-speaker.js', 'vortan-speaker.wasm',
  'icons/vortan-16.png', 'icons/vortan-32.png', 'icons/vortan-48.png', 'icons/vortan-64.png',
  'icons/vortan-128.png', 'icons/vortan-192.png', 'icons/vortan-256.png', 'icons/vortan-512.png',
];

self.addEventListener('install', function(event) {
  // From the server, not from the browser's own cache of an older build.
  event.waitUntil(caches.open(CACHE)
                      .then(function(cache) {
                        return cache.addAll(FILES.map(function(file) { return new Request(file, {cache: 'reload'}); }));
                      })
                      .then(function() { return self.skipWaiting(); }));
});

self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys()
                      .then(function(names) {
                        return Promise.all(names.filter(function(name) {
                          return name.startsWith('vortan-') && name !== CACHE;
                        }).map(function(name) { return caches.delete(name); }));
                      })
                      .then(function() { return self.clients.claim(); }));
});

self.addEventListener('fetch', function(event) {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  // The page's address may carry options (?arg=...): the page is the same.
  event.respondWith(caches.open(CACHE).then(function(cache) {
    return cache.match(request, {ignoreSearch: true}).then(function(kept) { return kept || fetch(request); });
  }));
});
