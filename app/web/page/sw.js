// The service worker: keeps every file of the game so a second visit plays without a network.
// Its cache is named after the build (the site's files hashed when it was made): a new build
// is a new worker, which fills a cache of its own and deletes the old one when it takes over.
'use strict';
const kCache = 'ringforge-@BUILD@';
const kFiles = [
  './', 'index.html', 'ringforge-page.js', 'ringforge.js', 'ringforge.wasm', 'ringforge.data',
  'manifest.webmanifest', 'icon-128.png', 'icon-256.png', 'icon-512.png',
];

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(kCache)
      .then((cache) => cache.addAll(kFiles.map((f) => new Request(f, { cache: 'reload' }))))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('ringforge-') && k !== kCache)
        .map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

// A language's catalogue and font are fetched only by a page that plays in it: kept once
// fetched, so that language plays offline too.
function keepLanguageFile(request, response) {
  const path = new URL(request.url).pathname;
  if (response.ok && /\/(locale\/[A-Za-z_]+\.po|fonts\/[a-z]+\.ttf)$/.test(path)) {
    const copy = response.clone();
    caches.open(kCache).then((cache) => cache.put(request, copy));
  }
  return response;
}

// The kept copy first (it is exactly this build), the network for anything else.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches.open(kCache)
      .then((cache) => cache.match(request, { ignoreSearch: true }))
      .then((kept) => kept || fetch(request).then((got) => keepLanguageFile(request, got))));
});
