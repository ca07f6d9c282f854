// Keeps the game's files so it starts offline after the first visit. The cache name changes with every
// build, so a new build is fetched once and the old cache dropped.
//
// Every file is fetched from the server once. On a first visit the page waits for this worker to take
// control before it loads the game, so the game's files pass through the fetch handler below and are kept
// as they arrive; installing fetches only the page's own small files, which the browser fetched before
// any worker existed. When a new build replaces an old one, the page is running from the old cache, so
// installing fetches the whole new build (its art too) ahead of the next visit, with the new build's copy of each voice
// pack the old cache held (the voices of the language played), so they stay playable offline.
const CACHE = 'vitrak-@VITRAK_BUILD_ID@';
const SHELL = ['index.html', 'manifest.webmanifest', 'icon.svg'];
const GAME = ['vitrak.js', 'vitrak.wasm', 'vitrak.data', 'art.pack'];

// Fetches each file once; the site's root is the same response as index.html.
async function precache(cache, names) {
  await Promise.all(names.map(async (name) => {
    const response = await fetch(name, { cache: 'no-cache' });
    if (!response.ok) throw new Error(`${name}: ${response.status}`);
    if (name === 'index.html') await cache.put('./', response.clone());
    await cache.put(name, response);
  }));
}

// The voice packs (voices/<code>.pack, relative to the worker) the named caches hold.
async function voicePacksIn(names) {
  const packs = new Set();
  for (const name of names) {
    for (const request of await (await caches.open(name)).keys()) {
      const path = new URL(request.url).pathname;
      const scope = new URL(self.registration.scope).pathname;
      if (path.startsWith(scope + 'voices/') && path.endsWith('.pack')) packs.add(path.slice(scope.length));
    }
  }
  return [...packs];
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const keys = await caches.keys();
    const old = keys.filter((k) => k.startsWith('vitrak-') && k !== CACHE);
    const cache = await caches.open(CACHE);
    await precache(cache, old.length > 0 ? SHELL.concat(GAME) : SHELL);
    // A pack the new build no longer has is no reason to keep the old build.
    await Promise.all((await voicePacksIn(old)).map((pack) => precache(cache, [pack]).catch(() => {})));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('vitrak-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// Our own files come from the cache first; anything else goes to the network as usual. What comes from
// the network is kept for the next time.
self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request).then((response) => {
      if (response.ok) cache.put(event.request, response.clone());
      return response;
    }))));
});
