// What the page says, from its first paint: the bytes loaded while the game loads, every
// failure in plain words (a file missing or blocked, no WebAssembly, the engine failing to
// start), and after the game has ended how to start again. One line over the canvas.
'use strict';

var PounceStatus = (function () {
  var box = document.getElementById('message');
  var text = document.getElementById('message-text');
  var button = document.getElementById('message-button');
  var state = 'loading';  // loading, ready, failed or ended
  var bytes = { data: [0, 0], program: [0, 0] };
  var whenReady = [];

  button.addEventListener('click', function () { window.location.reload(); });

  function show(line, buttonText) {
    text.textContent = line;
    button.hidden = !buttonText;
    if (buttonText) button.textContent = buttonText;
    box.hidden = false;
    if (buttonText) button.focus();
  }

  function amount(pair) {
    var kB = function (n) { return Math.round(n / 1024); };
    return pair[1] > 0 ? kB(pair[0]) + ' of ' + kB(pair[1]) + ' kB' : kB(pair[0]) + ' kB';
  }

  // `which` is 'data' (sprites and sounds) or 'program' (the WebAssembly file).
  function progress(which, loaded, total) {
    if (state !== 'loading') return;
    bytes[which] = [loaded, total];
    show('Loading Pounce: data ' + amount(bytes.data) + ', program ' + amount(bytes.program));
  }

  function failed(line) {
    if (state === 'failed' || state === 'ended') return;
    state = 'failed';
    show(line, 'Reload');
  }

  function ready() {
    if (state !== 'loading') return;
    state = 'ready';
    box.hidden = true;
    whenReady.splice(0).forEach(function (callback) { callback(); });
  }

  // Runs `callback` once the title has been drawn (at once if it has).
  function onReady(callback) {
    if (state === 'loading') whenReady.push(callback); else if (state === 'ready') callback();
  }

  function ended() {
    if (state === 'failed') return;
    state = 'ended';
    show('The game has ended.', 'Start again');
  }

  function fileFault(file, what) {
    return 'Pounce could not load ' + what + ' (' + file + '): ';
  }

  // A script or style that did not load (found in the capture phase: such errors do not bubble),
  // and the errors the game's loader throws for its data file.
  window.addEventListener('error', function (event) {
    var target = event.target;
    if (target && target !== window && (target.tagName === 'SCRIPT' || target.tagName === 'LINK')) {
      var file = (target.getAttribute('src') || target.getAttribute('href') || '').split('/').pop();
      failed(fileFault(file, 'a file it needs') + 'it is missing on the server or was blocked. ' +
             'Reload the page; if this goes on, the game\'s files are incomplete here.');
      return;
    }
    var message = String((event.error && event.error.message) || event.message || '');
    if (/pounce\.data/.test(message)) {
      if (/NetworkError/.test(message)) {
        failed(fileFault('pounce.data', 'its pictures and sounds') +
               'the connection failed or the file was blocked. Check the connection and reload the page.');
      } else {
        var answer = message.split(' : ')[0];
        failed(fileFault('pounce.data', 'its pictures and sounds') + 'the server did not give it' +
               (answer ? ' (' + answer + ')' : '') + '. Reload the page; if this goes on, the file is missing here.');
      }
    } else if (state === 'loading') {
      failed('Pounce stopped while starting: ' + message + '. Reload the page to try again.');
    }
  }, true);

  progress('data', 0, 0);  // the count is on the page from the first moments

  if (typeof WebAssembly !== 'object') {
    failed('This browser cannot run Pounce: it has no WebAssembly (it is turned off, or the browser is too old). ' +
           'Try a current Firefox, Chrome, Edge or Safari.');
  }

  return { progress: progress, failed: failed, ready: ready, onReady: onReady, ended: ended, fileFault: fileFault,
           state: function () { return state; } };
})();
