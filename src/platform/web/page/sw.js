// The offline copy: the app and the default edition are cached at install, and every
// request of the page is answered from the cache first, so a second start works with
// the network off. tools/web-site.py fills in the version and the file list; a new
// version replaces the old cache once it is complete.
"use strict";
const VERSION = "@VERSION@";
const FILES = @FILES@;
const CACHE = "geoquiz-" + VERSION;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith("geoquiz-") && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    // The page's address may carry a query (?edition=...): the page itself is one file.
    cache.match(request, { ignoreSearch: request.mode === "navigate" }).then((hit) => {
      if (hit) return hit;
      return fetch(request).then((response) => {
        // Pictures and sounds of other editions are kept once fetched.
        if (response.ok && response.type === "basic") cache.put(request, response.clone());
        return response;
      });
    })));
});
