// Makes the page work offline once loaded: registers the service worker (served pages only, not
// a file opened from the disk) once the title is drawn, so its copy of the files does not share
// the network with the first load. When a newer build takes over while this one is still
// loading, the page starts again on it rather than mix the two; once playing, it says the next
// visit gets the new build.
'use strict';

(function () {
  if (!('serviceWorker' in navigator) || !/^https?:$/.test(window.location.protocol)) return;
  var hadWorker = !!navigator.serviceWorker.controller;
  navigator.serviceWorker.addEventListener('controllerchange', function () {
    if (!hadWorker) {  // the first visit: the worker only took over this page
      hadWorker = true;
      return;
    }
    if (PounceStatus.state() === 'loading') {
      window.location.reload();
    } else {
      document.getElementById('status').textContent = 'a newer version is ready: it starts when the page is opened again';
    }
  });
  PounceStatus.onReady(function () {
    navigator.serviceWorker.register('pounce-sw.js').catch(function () {
      document.getElementById('status').textContent = 'this browser keeps no offline copy of the game';
    });
  });
})();
