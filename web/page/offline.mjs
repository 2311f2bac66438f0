// Puts the site's service worker (sw.js) in place, so that after this visit
// the page opens with no network. Where a browser has no workers, or refuses
// them (a private window, a page not served over HTTPS or from this
// machine), the page works as before, online only.
if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('sw.js').catch(() => {});
}
