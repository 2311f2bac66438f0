// Puts the site's service worker (sw.js) in place, so that after this visit
// the page opens with no network. Where a browser has no workers, or refuses
// them (a private window, a page not served over HTTPS or from this
// machine), the page works as before, online only.
// It is put in place once the page has loaded: keeping the files fetches
// every one of them, which would otherwise compete with the first frame.
if ('serviceWorker' in navigator) {
  const register = () => navigator.serviceWorker.register('sw.js').catch(() => {});
  if (document.readyState === 'complete') register();
  else window.addEventListener('load', register, { once: true });
}
