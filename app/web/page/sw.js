// The service worker: keeps every file of the game so a second visit plays without a network.
// Its cache is named after this copy of the site (its folder) and the build (the site's files
// hashed when it was made): a new build is a new worker, which fills a cache of its own before
// it takes over and then deletes only this site's older caches (another copy of the site on the
// same origin keeps its own). Files are fetched revalidated ('no-cache'): what the browser just
// downloaded for the page is answered "not modified" and taken from its HTTP cache, so a first
// visit sends each file over the network once; the page waits for this worker before it
// downloads the game itself (ringforge-page.js).
'use strict';
const kSite = 'ringforge-' + new URL(self.registration.scope).pathname + '-';
const kCache = kSite + '@BUILD@';
const kFiles = [
  './', 'ringforge-page.js', 'ringforge.js', 'ringforge.wasm', 'ringforge.data',
  'manifest.webmanifest', 'icon-128.png', 'icon-192.png', 'icon-256.png', 'icon-512.png', 'icon-maskable-512.png',
];

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(kCache)
      .then((cache) => cache.addAll(kFiles.map((f) => new Request(f, { cache: 'no-cache' }))))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith(kSite) && k !== kCache)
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

// The kept copy first (it is exactly this build), the network for anything else. The page
// itself is kept as './': opened as index.html it is the same file.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches.open(kCache)
      .then((cache) => cache.match(request, { ignoreSearch: true })
        .then((kept) => kept || (request.mode === 'navigate' ? cache.match('./') : undefined)))
      .then((kept) => kept || fetch(request).then((got) => keepLanguageFile(request, got))));
});
