// The page around the game: paints the engine's cell grid on a canvas, turns the keyboard's
// key positions into the engine's key names, plays sound and music through WebAudio, offers
// the session's recording for download, loads the program counting its bytes and pauses a
// match when the page is left. The engine calls the Module.pounce* hooks.
'use strict';

var Module = (function () {
  var canvas = document.getElementById('screen');
  var context = canvas.getContext('2d', { alpha: false });
  var bar = document.getElementById('bar');
  var statusText = document.getElementById('status');
  var soundNote = document.getElementById('sound-note');
  var COLORS = ['#000000', '#ff0000', '#00ff00', '#ffff00', '#0000ff', '#ff00ff', '#00ffff', '#ffffff'];

  // ---- the screen ----
  var grid = { columns: 80, rows: 24, aspect: 4 / 3, background: 0 };
  var shown = null;    // the cells painted last: two bytes each, character and colour
  var latest = null;   // the newest frame from the engine
  var cell = { width: 0, height: 0, font: '' };

  // The canvas fills the window below the bar with the picture's proportions, in device pixels
  // so it stays crisp at any zoom; the font is the largest whose glyphs fit a cell. On a touch
  // screen the grid may grow wider than its proportions (up to twice as wide as high) to keep
  // the glyphs readable, leaving TOUCH_SIDE pixels each side for the controls; where that
  // leaves too little room the grid keeps its proportions, smaller, beside them.
  var TOUCH_SIDE = 120;
  function layout() {
    if (!context) return;
    var ratio = window.devicePixelRatio || 1;
    var roomWidth = window.innerWidth;
    var roomHeight = Math.max(1, window.innerHeight - bar.offsetHeight);
    var width = Math.min(roomWidth, roomHeight * grid.aspect);
    var height = width / grid.aspect;
    if (document.body.classList.contains('touch') && roomWidth > roomHeight) {
      var room = Math.max(1, roomWidth - 2 * TOUCH_SIDE);
      height = roomHeight;
      width = Math.min(room, height * 2);
      if (width < height * grid.aspect) {  // too narrow to widen: the proportions, smaller
        width = room;
        height = width / grid.aspect;
      }
    }
    document.body.style.setProperty('--side', Math.max(0, (roomWidth - width) / 2) + 'px');
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    canvas.style.left = Math.floor((roomWidth - width) / 2) + 'px';
    canvas.style.top = Math.floor((roomHeight - height) / 2) + 'px';
    canvas.width = Math.max(1, Math.round(width * ratio));
    canvas.height = Math.max(1, Math.round(height * ratio));
    cell.width = canvas.width / grid.columns;
    cell.height = canvas.height / grid.rows;
    var size = Math.max(1, Math.floor(cell.height));
    for (; size > 1; size--) {
      context.font = size + 'px "DejaVu Sans Mono", monospace';
      var metrics = context.measureText('W@_');
      var ink = (metrics.actualBoundingBoxAscent || size * 0.8) + (metrics.actualBoundingBoxDescent || size * 0.2);
      if (metrics.width / 3 <= cell.width && ink <= cell.height) break;
    }
    cell.font = size + 'px "DejaVu Sans Mono", monospace';
    Module.pounceFontPx = size / ratio;  // CSS pixels, for the tests
    Module.pounceLayouts = (Module.pounceLayouts || 0) + 1;
    shown = null;  // everything is painted again at the new size
    paint();
  }

  function paintCell(x, y, code, color) {
    var left = Math.floor(x * cell.width);
    var top = Math.floor(y * cell.height);
    var right = Math.floor((x + 1) * cell.width);
    var bottom = Math.floor((y + 1) * cell.height);
    context.fillStyle = COLORS[grid.background];
    context.fillRect(left, top, right - left, bottom - top);
    if (code > 32 && code < 127) {
      context.fillStyle = COLORS[color & 7];
      context.fillText(String.fromCharCode(code), left + (right - left) / 2, top + (bottom - top) / 2);
    }
  }

  function paint() {
    if (!latest || !context) return;
    context.font = cell.font;
    context.textAlign = 'center';
    context.textBaseline = 'middle';
    var whole = !shown || shown.length !== latest.length;
    for (var i = 0; i < latest.length; i += 2) {
      if (whole || shown[i] !== latest[i] || shown[i + 1] !== latest[i + 1]) {
        var at = i / 2;
        paintCell(at % grid.columns, Math.floor(at / grid.columns), latest[i], latest[i + 1]);
      }
    }
    shown = latest.slice();
  }

  // ---- the keyboard, by key position ----
  var NAMES = {
    Space: 'SPACE', Enter: 'RETURN', NumpadEnter: 'RETURN', Escape: 'ESCAPE', Tab: 'TAB',
    Backspace: 'BACKSPACE', ArrowLeft: 'LEFTARROW', ArrowRight: 'RIGHTARROW', ArrowUp: 'UPARROW',
    ArrowDown: 'DOWNARROW', ShiftLeft: 'LEFTSHIFT', ShiftRight: 'RIGHTSHIFT', ControlLeft: 'LEFTCONTROL',
    ControlRight: 'RIGHTCONTROL', AltLeft: 'LEFTALT', AltRight: 'RIGHTALT', Semicolon: 'SEMICOLON',
    Comma: 'COMMA', Period: 'PERIOD', Slash: 'SLASH', Minus: 'MINUS', Equal: 'EQUAL', Quote: 'QUOTE',
    Backquote: 'TILDE', BracketLeft: 'LEFTBRACKET', BracketRight: 'RIGHTBRACKET', Backslash: 'BACKSLASH',
    Insert: 'INSERT', Delete: 'DELETE', Home: 'HOME', End: 'END', PageUp: 'PAGEUP', PageDown: 'PAGEDOWN',
    Pause: 'PAUSE'
  };
  function keyName(code) {
    if (/^Key[A-Z]$/.test(code)) return code.charAt(3);
    if (/^Digit[0-9]$/.test(code)) return 'NUM' + code.charAt(5);
    if (/^F([1-9]|1[0-2])$/.test(code)) return code;
    return NAMES[code] || null;
  }

  var down = {};  // engine key names held now
  var running = false;

  function send(name, pressed) {
    if (!running) return;
    Module.ccall('pounce_web_key', null, ['string', 'number'], [name, pressed ? 1 : 0]);
  }

  // A key held by something other than the keyboard (the touch controls).
  function hold(name, pressed) {
    if (pressed === !!down[name]) return;
    if (pressed) down[name] = true; else delete down[name];
    send(name, pressed);
  }

  function releaseAll() {
    Object.keys(down).forEach(function (name) { send(name, false); });
    down = {};
  }

  // Another tab or window took the player away: every key goes up and a match pauses, as the
  // window does when it loses the focus; coming back finds the PAUSED box.
  function leftPage() {
    releaseAll();
    send('FOCUSLOST', true);
    send('FOCUSLOST', false);
  }

  function toggleFullscreen() {
    var page = document.documentElement;
    if (document.fullscreenElement) {
      if (document.exitFullscreen) document.exitFullscreen();
    } else if (page.requestFullscreen) {
      page.requestFullscreen().catch(function () { statusText.textContent = 'this browser refused fullscreen'; });
    }
  }
  document.getElementById('fullscreen').addEventListener('click', function () { toggleFullscreen(); canvas.focus(); });

  window.addEventListener('keydown', function (event) {
    startSound();
    var name = keyName(event.code);
    if (!name) return;
    // Keep the browser's shortcuts (Ctrl+R, Ctrl+W ...) but none of its actions of game keys:
    // F1 help, F3 find, Tab focus, Space scrolling, the quick find of ' and /.
    if ((event.ctrlKey || event.metaKey) && name.indexOf('CONTROL') < 0) return;
    event.preventDefault();
    if (event.repeat || down[name]) return;
    if (name === 'M') toggleMute();
    if (name === 'F11') toggleFullscreen();
    down[name] = true;
    send(name, true);
  });
  window.addEventListener('keyup', function (event) {
    var name = keyName(event.code);
    if (!name) return;
    event.preventDefault();
    if (!down[name]) return;
    delete down[name];
    send(name, false);
  });
  window.addEventListener('blur', leftPage);
  document.addEventListener('visibilitychange', function () { if (document.hidden) leftPage(); });
  window.addEventListener('mousedown', function () { startSound(); canvas.focus(); });
  window.addEventListener('resize', layout);

  // ---- sound and music ----
  // Browsers let a page make sound only after the player's first key or click, so the files
  // wait as bytes until then; a music asked for meanwhile starts once its file has decoded.
  var audio = { context: null, soundGain: null, musicGain: null, volumes: [1, 1], muted: false,
                files: [{}, {}], buffers: [{}, {}], voices: {}, music: {} };

  function startSound() {
    if (audio.context) return;
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    audio.context = new Context();
    audio.soundGain = audio.context.createGain();
    audio.musicGain = audio.context.createGain();
    audio.soundGain.connect(audio.context.destination);
    audio.musicGain.connect(audio.context.destination);
    applyVolumes();
    soundNote.textContent = '';
    [0, 1].forEach(function (kind) {
      Object.keys(audio.files[kind]).forEach(function (label) { decode(kind, label); });
    });
  }

  function applyVolumes() {
    if (!audio.context) return;
    audio.soundGain.gain.value = audio.muted ? 0 : audio.volumes[0];
    audio.musicGain.gain.value = audio.muted ? 0 : audio.volumes[1];
  }

  function toggleMute() {
    audio.muted = !audio.muted;
    applyVolumes();
    statusText.textContent = audio.muted ? 'muted' : '';
  }

  function decode(kind, label) {
    var bytes = audio.files[kind][label];
    if (!bytes) return;
    audio.context.decodeAudioData(bytes.slice().buffer).then(function (buffer) {
      if (audio.files[kind][label] !== bytes) return;  // unloaded or loaded again meanwhile
      audio.buffers[kind][label] = buffer;
      Module.pounceDecoded = (Module.pounceDecoded || 0) + 1;
      var track = audio.music[label];
      if (kind === 1 && track && track.state === 'playing' && !track.source) startMusic(label, track.offset);
    }, function () {
      Module.pounceDecodeFailures = (Module.pounceDecodeFailures || []).concat([label]);
    });
  }

  function stopSource(source) {
    if (!source) return;
    try { source.stop(); } catch (e) { /* it had not started */ }
    source.disconnect();
  }

  function startMusic(label, offset) {
    var track = audio.music[label];
    var buffer = audio.buffers[1][label];
    if (!buffer || !audio.context) return;
    var source = audio.context.createBufferSource();
    source.buffer = buffer;
    source.loop = track.loop;
    source.connect(audio.musicGain);
    source.start(0, offset % buffer.duration);
    track.source = source;
    track.startedAt = audio.context.currentTime - offset;
  }

  function musicPosition(label) {
    var track = audio.music[label];
    var buffer = audio.buffers[1][label];
    if (!track.source || !buffer) return track.offset;
    var played = audio.context.currentTime - track.startedAt;
    return track.loop ? played % buffer.duration : Math.min(played, buffer.duration);
  }

  function music(what, label, loop) {
    var track = audio.music[label] || (audio.music[label] = { state: 'stopped', offset: 0, loop: false, source: null });
    if (what === 'play') {
      var from = track.state === 'paused' ? track.offset : 0;
      stopSource(track.source);
      track.source = null;
      track.state = 'playing';
      track.loop = loop;
      track.offset = from;
      startMusic(label, from);
    } else if (what === 'pause') {
      if (track.state !== 'playing') return;
      track.offset = musicPosition(label);
      stopSource(track.source);
      track.source = null;
      track.state = 'paused';
    } else if (what === 'stop') {
      stopSource(track.source);
      track.source = null;
      track.state = 'stopped';
      track.offset = 0;
    }
  }

  function sound(what, label, loop) {
    stopSource(audio.voices[label]);
    delete audio.voices[label];
    if (what !== 'play' || !audio.context || !audio.buffers[0][label]) return;
    var source = audio.context.createBufferSource();
    source.buffer = audio.buffers[0][label];
    source.loop = loop;
    source.connect(audio.soundGain);
    source.start();
    audio.voices[label] = source;
  }

  // ---- the recording ----
  function downloadRecording(event) {
    event.preventDefault();
    var path = Module.ccall('pounce_web_recording_path', 'string', [], []);
    var text;
    try { text = Module.FS.readFile(path, { encoding: 'utf8' }); } catch (e) { text = ''; }
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
    link.download = 'pounce-recording.txt';
    document.body.appendChild(link);
    link.click();
    link.remove();
  }
  document.getElementById('recording').addEventListener('click', downloadRecording);

  // ---- watching a recording: a file opened with the button or dropped on the page ----
  var WATCH_PATH = '/pounce-watch.txt';
  var SETTINGS_KEY = 'pounce-settings';
  function watchText(text) {
    if (!running) return;
    Module.FS.writeFile(WATCH_PATH, text);
    var refused = Module.ccall('pounce_web_watch', 'string', ['string'], [WATCH_PATH]);
    statusText.textContent = refused ? 'Cannot watch: ' + refused : '';
    canvas.focus();
  }
  function watchFile(file) {
    if (!file) return;
    file.text().then(watchText, function () { statusText.textContent = 'Cannot read ' + file.name; });
  }
  document.getElementById('watch-file').addEventListener('change', function (event) {
    watchFile(event.target.files[0]);
    event.target.value = '';
  });
  window.addEventListener('dragover', function (event) { event.preventDefault(); });
  window.addEventListener('drop', function (event) {
    event.preventDefault();
    if (event.dataTransfer && event.dataTransfer.files.length > 0) watchFile(event.dataTransfer.files[0]);
  });

  // ---- loading ----
  // The program's bytes are fetched here so the page can count them; the data file's loader
  // reports its own through setStatus. The single-file page has both inside its script.
  function fetchCounted(file, which) {
    return fetch(file, { credentials: 'same-origin' }).then(function (response) {
      if (!response.ok) {
        throw new Error(PounceStatus.fileFault(file, 'its program') + 'the server answered ' + response.status +
                        (response.statusText ? ' ' + response.statusText : '') + '. Reload the page; if this goes on, ' +
                        'the file is missing here.');
      }
      var total = Number(response.headers.get('Content-Length')) || 0;
      PounceStatus.progress(which, 0, total);
      if (!response.body || !response.body.getReader) return response.arrayBuffer();
      var reader = response.body.getReader();
      var chunks = [];
      var loaded = 0;
      function next() {
        return reader.read().then(function (part) {
          if (part.done) {
            PounceStatus.progress(which, loaded, loaded);
            var whole = new Uint8Array(loaded);
            var at = 0;
            chunks.forEach(function (chunk) { whole.set(chunk, at); at += chunk.length; });
            return whole.buffer;
          }
          chunks.push(part.value);
          loaded += part.value.length;
          PounceStatus.progress(which, loaded, total >= loaded ? total : 0);  // 0: size not known
          return next();
        });
      }
      return next();
    }, function () {
      throw new Error(PounceStatus.fileFault(file, 'its program') +
                      'the connection failed or the file was blocked. Check the connection and reload the page.');
    });
  }

  function instantiateWasm(imports, receive) {
    fetchCounted('pounce.wasm', 'program').then(function (bytes) {
      return WebAssembly.instantiate(bytes, imports).catch(function (error) {
        throw new Error('Pounce could not start: its program (pounce.wasm) is damaged or not for this browser (' +
                        error.message + '). Reload the page to try again.');
      });
    }).then(function (result) {
      receive(result.instance, result.module);
    }, function (error) {
      PounceStatus.failed(error.message);
    });
    return {};
  }
  var separateProgram = !!(document.currentScript && document.currentScript.src);  // not inline

  return {
    canvas: canvas,
    pounceHold: hold,
    pounceKeyName: keyName,
    // Every key name the page can send.
    pounceKeyNames: function () {
      var names = [];
      for (var c = 65; c <= 90; c++) names.push(String.fromCharCode(c));
      for (var d = 0; d <= 9; d++) names.push('NUM' + d);
      for (var f = 1; f <= 12; f++) names.push('F' + f);
      Object.keys(NAMES).forEach(function (code) { if (names.indexOf(NAMES[code]) < 0) names.push(NAMES[code]); });
      return names;
    },
    pounceLeftPage: leftPage,
    pounceSetVolumes: function (sound, music) {
      audio.volumes = [sound / 100, music / 100];
      applyVolumes();
    },
    pounceVolumes: function () { return audio.volumes.slice(); },
    pounceLayout: layout,
    pounceStartSound: startSound,
    instantiateWasm: separateProgram && typeof WebAssembly === 'object' ? instantiateWasm : undefined,
    setStatus: function (text) {
      var counts = /\((\d+)\/(\d+)\)/.exec(text || '');
      if (counts) PounceStatus.progress('data', Number(counts[1]), Number(counts[2]));
    },
    onAbort: function (what) {
      PounceStatus.failed('Pounce stopped with an error (' + what + '). Reload the page to try again.');
    },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    onRuntimeInitialized: function () {
      running = true;
      // ?trace: the page keeps a trace of every frame, as the match runner writes it (for tests).
      if (/[?&]trace\b/.test(window.location.search)) Module.ccall('pounce_web_trace', null, ['number'], [1]);
      canvas.focus();
    },
    // False when the browser gives the page no canvas to draw on.
    pounceScreenOpen: function (columns, rows, pixelWidth, pixelHeight, background) {
      if (!context) return false;
      grid.columns = columns;
      grid.rows = rows;
      grid.aspect = pixelWidth / pixelHeight;
      grid.background = background & 7;
      layout();
      return true;
    },
    pounceScreenPresent: function (pointer, columns, rows) {
      latest = Module.HEAPU8.slice(pointer, pointer + columns * rows * 2);
      paint();
      PounceStatus.ready();
      if (Module.pounceOnPresent) Module.pounceOnPresent();
      Module.pounceFrames = (Module.pounceFrames || 0) + 1;
    },
    pounceScreenClose: function () {},
    pounceAudioOpen: function (soundVolume, musicVolume) {
      audio.volumes = [soundVolume / 100, musicVolume / 100];
      applyVolumes();
    },
    pounceAudio: function (what, kind, label, path, loop) {
      if (what === 'load') {
        audio.files[kind][label] = Module.FS.readFile(path);
        delete audio.buffers[kind][label];
        if (audio.context) decode(kind, label);
      } else if (what === 'unload') {
        if (kind === 1) music('stop', label, false); else sound('stop', label, false);
        delete audio.files[kind][label];
        delete audio.buffers[kind][label];
      } else if (what === 'close') {
        Object.keys(audio.voices).forEach(function (label) { sound('stop', label, false); });
        Object.keys(audio.music).forEach(function (label) { music('stop', label, false); });
      } else if (kind === 1) {
        music(what, label, loop);
      } else {
        sound(what, label, loop);
      }
    },
    pounceEnded: function () {
      running = false;
      Module.pounceHasEnded = true;
      PounceStatus.ended();
    },
    watch: watchText,
    // The options screen's settings, kept in the browser's storage as the settings file's text.
    pounceRestoreSettings: function (path) {
      var text = null;
      try { text = window.localStorage.getItem(SETTINGS_KEY); } catch (e) { text = null; }
      if (text !== null) Module.FS.writeFile(path, text);
    },
    pounceSettingsSaved: function (path) {
      try {
        window.localStorage.setItem(SETTINGS_KEY, Module.FS.readFile(path, { encoding: 'utf8' }));
      } catch (e) {
        statusText.textContent = 'The settings hold until the page is closed: the browser keeps no storage for it.';
      }
    },
    // The screen as text rows, for tests.
    screenText: function () {
      if (!latest) return '';
      var rows = [];
      for (var y = 0; y < grid.rows; y++) {
        var row = '';
        for (var x = 0; x < grid.columns; x++) {
          var code = latest[(y * grid.columns + x) * 2];
          row += code >= 32 && code < 127 ? String.fromCharCode(code) : ' ';
        }
        rows.push(row);
      }
      return rows.join('\n');
    },
    pounceWatching: function (on) {
      Module.pounceIsWatching = on === 1;
      statusText.textContent = on ? 'watching a recording: Esc comes back to the title' : '';
    },
    pounceWatchRefused: function (reason) {
      statusText.textContent = 'Cannot watch: ' + reason;
    },
    pounceFailed: function (reason) {
      PounceStatus.failed('Pounce could not start: ' + reason + '. Reload the page to try again.');
    }
  };
})();
