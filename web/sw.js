'use strict';

// Keeps the page's files so that the show, once loaded, plays without a network. Every request
// goes to the network first (a rebuilt wasm must never meet an old page script), and what
// arrives is kept; without a network the kept copy answers. The page waits for this worker to
// take charge before it fetches the big files, so they are kept on the first visit too.

const cacheName = 'vorna';

// The page's own small files, loaded before the worker existed.
const shell = ['index.html', 'page.js', 'player.js', 'sound.js', 'vorna.css', 'vorna.js',
               'manifest.webmanifest', 'vorna.png'];

self.addEventListener('install', (event) => {
    event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(shell)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
    event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin)
        return;
    event.respondWith(fromNetworkKeeping(request));
});

async function fromNetworkKeeping(request) {
    const cache = await caches.open(cacheName);
    try {
        const response = await fetch(request);
        if (response.ok)
            await cache.put(stripQuery(request), response.clone());
        return response;
    } catch (error) {
        // A frame link or a shared moment (index.html?beat=…) is the page itself.
        const kept = await cache.match(stripQuery(request));
        if (kept)
            return kept;
        throw error;
    }
}

function stripQuery(request) {
    const url = new URL(request.url);
    url.search = '';
    return url.href;
}
