// Velmora offline: the page and its manifest are kept in a cache named for
// this build and served from it; a new build's worker replaces the cache.
// What it keeps is fetched from the server itself, past the browser's HTTP
// cache, which a server that sends no Cache-Control may let keep the last
// build's page for hours: a new worker would then keep the old page. A new
// worker takes over at once, so the next load shows the new build.
const cacheName = 'velmora-@VELMORA_VERSION@';
const files = ['./', 'index.html', 'manifest.webmanifest'];

self.addEventListener('install', event => {
    event.waitUntil(caches.open(cacheName)
        .then(cache => cache.addAll(files.map(file => new Request(file, {cache: 'reload'}))))
        .then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
    event.waitUntil(caches.keys()
        .then(keys => Promise.all(keys.filter(k => k.startsWith('velmora-') && k !== cacheName).map(k => caches.delete(k))))
        .then(() => self.clients.claim()));
});

self.addEventListener('fetch', event => {
    if (event.request.method === 'GET') {
        event.respondWith(caches.open(cacheName)
            .then(cache => cache.match(event.request, {ignoreSearch: true}))
            .then(hit => hit || fetch(event.request)));
    }
});
