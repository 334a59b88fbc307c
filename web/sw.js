// Keeps the build in the browser's cache, so that after the first visit the game starts with no
// network. The version is the build's content hash (put in by scripts/web-build.sh): a new build
// installs its own cache and drops the older ones.
'use strict';
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'woodwright-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('woodwright-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (new URL(request.url).pathname.endsWith('/config.json')) {
    // The settings may change without a new build: the network first, the last copy offline.
    event.respondWith(fetch(request).then((response) => {
      if (response.ok) {
        const copy = response.clone();
        caches.open(CACHE).then((cache) => cache.put(request, copy));
      }
      return response;
    }).catch(() => caches.match(request).then((r) => r || new Response('{}', { headers: { 'Content-Type': 'application/json' } }))));
    return;
  }
  // The build itself: from the cache (the page's URL parameters do not name another file).
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, { ignoreSearch: request.mode === 'navigate' }))
    .then((cached) => cached || fetch(request)));
});
