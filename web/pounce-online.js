// Online play from the page: "play online" (or ?room=new) opens a room on the Pounce server of
// the page's own host (port 7781) or the one ?server=ws://HOST:PORT names, shows its code with a
// link to share, ?room=CODE joins one and ?watch=CODE watches its match; the line beside it says
// who is connected, the round trip, and how the session ended. The game itself plays the
// session (Module.pounceOnline*).
'use strict';

var PounceOnline = (function () {
  var DEFAULT_PORT = 7781;
  var button = document.getElementById('online-play');
  var bar = document.getElementById('online');
  var codeText = document.getElementById('room-code');
  var shareLink = document.getElementById('room-link');
  var line = document.getElementById('online-status');
  var params = new URLSearchParams(window.location.search);
  var online = false;
  var poll = null;

  function serverUrl() {
    if (params.get('server')) return params.get('server');
    var secure = window.location.protocol === 'https:';
    return (secure ? 'wss://' : 'ws://') + (window.location.hostname || 'localhost') + ':' + DEFAULT_PORT;
  }

  // The address that joins this room: this page, with the server when it was named.
  function shareUrl(code) {
    var url = new URL(window.location.href);
    url.search = '';
    url.hash = '';
    url.searchParams.set('room', code);
    if (params.get('server')) url.searchParams.set('server', params.get('server'));
    return url.href;
  }

  function say(text) {
    line.textContent = text;
    bar.hidden = false;
  }

  function refresh() {
    if (!online) return;
    var text = Module.ccall('pounce_web_online_status', 'string', [], []);
    if (text) say(text);
  }

  // `code` empty or 'new': a new room; else the room of the code. `watch`: watch its match.
  function play(code, watch) {
    if (online) return;
    var refused = Module.ccall(watch ? 'pounce_web_watch_room' : 'pounce_web_online', 'string', ['string', 'string'],
                               [serverUrl(), code || '']);
    if (refused) {
      say('Cannot play online: ' + refused);
      return;
    }
    online = true;
    Module.pounceOnlineResult = null;
    codeText.textContent = '';
    shareLink.hidden = true;
    button.hidden = true;
    say('connecting to ' + serverUrl() + '...');
    if (!poll) poll = window.setInterval(refresh, 500);
    Module.canvas.focus();
  }

  button.addEventListener('click', function () { play('', false); });

  // A hidden page gets no animation frames: a timer keeps the session going meanwhile (the
  // browser runs it at most about once a second, enough for the other player to hear from us).
  var hiddenTimer = null;
  document.addEventListener('visibilitychange', function () {
    if (document.hidden && online && !hiddenTimer) {
      hiddenTimer = window.setInterval(function () { Module.ccall('pounce_web_online_tick', null, [], []); }, 100);
    } else if (!document.hidden && hiddenTimer) {
      window.clearInterval(hiddenTimer);
      hiddenTimer = null;
    }
  });

  Module.pounceOnlineRoom = function (code) {
    Module.pounceRoomCode = code;
    codeText.textContent = code;
    shareLink.href = shareUrl(code);
    shareLink.hidden = false;
    refresh();
  };
  Module.pounceOnlineSay = function (text) { say(text); };
  // How the session ended: the runner's lines, said as they are.
  Module.pounceOnlineEnded = function (status, notes) {
    online = false;
    if (poll) window.clearInterval(poll);
    poll = null;
    if (hiddenTimer) window.clearInterval(hiddenTimer);
    hiddenTimer = null;
    var lines = notes.split('\n').filter(function (l) { return l.length > 0; });
    Module.pounceOnlineResult = { status: status, notes: lines };
    codeText.textContent = '';
    shareLink.hidden = true;
    button.hidden = false;
    say(lines.length > 0 ? 'Online: ' + lines.join('; ') : 'Online: the session is over');
  };

  var initialized = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = function () {
    if (initialized) initialized();
    // ?room=new creates a room at once (for links and tests); ?room=CODE joins that one.
    var room = params.get('room');
    if (room !== null) play(room === 'new' ? '' : room, false);
    else if (params.get('watch') !== null) play(params.get('watch'), true);
  };

  return { play: play, serverUrl: serverUrl };
})();
