// The page's service worker: keeps every file of one version of the site,
// so that after one visit the page opens and runs with no network. web/build.sh
// writes the version's name (a hash of the site's files) and its file list
// into the copy it puts in the site; this file is that copy's template.
//
// Each file is asked of the network first, so a visit online always gets the
// site as it is now (and a new version's worker, which the browser fetches on
// each visit, takes the place of the old one and its files); without a
// network, or when the answer is not the file (an error, a redirect to a
// sign-in page), the kept file of this version is given.
const kVersion = '@VERSION@';
const kFiles = ['@FILES@'];
const kPrefix = 'composite-motion-';
const kCache = kPrefix + kVersion;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kCache);
    // Past the browser's HTTP cache, so that no file of the last version
    // gets into this one's.
    await cache.addAll(kFiles.map((f) => new Request(f, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith(kPrefix) && name !== kCache) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    // The page itself is kept as index.html, whatever the address's query.
    const kept = () => request.mode === 'navigate'
      ? cache.match('index.html')
      : cache.match(request, { ignoreSearch: true });
    try {
      const response = await fetch(request);
      if (response.ok && !response.redirected) return response;
      return (await kept()) ?? response;
    } catch (e) {
      const response = await kept();
      if (response) return response;
      throw e;
    }
  })());
});
