// The page's settings: both players' keys (press the key to set it), sound and music volume,
// kept in the browser's storage as lines of the settings file that the game's options screen
// keeps there too, and that the engine reads as its df-config.txt when it starts; Save restarts
// the game with them, Reset goes back to the defaults.
'use strict';

var PounceSettings = (function () {
  var STORAGE = 'pounce-settings';
  var ROLES = ['jump', 'stomp', 'dash left', 'dash right', 'laser', 'second laser key', 'left', 'right'];
  var DEFAULTS = { one: ['W', 'S', 'Q', 'E', 'F', 'LEFTSHIFT', 'A', 'D'],
                   two: ['I', 'K', 'U', 'O', 'H', 'SEMICOLON', 'J', 'L'], sound: 100, music: 100 };
  // The title's and the pause's keys, and the page's own (M mutes, F11 fullscreen).
  var KEPT = ['F1', 'F2', 'F3', 'ESCAPE', 'RETURN', 'M', 'F11'];
  var panel = document.getElementById('settings');
  var note = null;
  var waiting = null;  // [player, role index] while a key is awaited

  function copy(settings) {
    return { one: settings.one.slice(), two: settings.two.slice(), sound: settings.sound, music: settings.music };
  }

  // What storage holds is checked whole before use: anything odd leaves the defaults.
  function valid(stored) {
    if (!stored || typeof stored !== 'object') return false;
    var known = Module.pounceKeyNames();
    var names = [];
    for (var p = 0; p < 2; p++) {
      var list = stored[p === 0 ? 'one' : 'two'];
      if (!Array.isArray(list) || list.length !== ROLES.length) return false;
      for (var i = 0; i < list.length; i++) {
        if (known.indexOf(list[i]) < 0 || KEPT.indexOf(list[i]) >= 0) return false;
        if (names.indexOf(list[i]) >= 0) return false;
        names.push(list[i]);
      }
    }
    var volume = function (v) { return typeof v === 'number' && Math.floor(v) === v && v >= 0 && v <= 100; };
    return volume(stored.sound) && volume(stored.music);
  }

  // The settings file's own lines for these settings; the rest of the file is left as it is.
  var LINES = { one: 'keys_one', two: 'keys_two', sound: 'sound_volume', music: 'music_volume' };

  function storedText() {
    try { return window.localStorage.getItem(STORAGE); } catch (e) { return null; }
  }

  // The stored settings file (the game's options screen keeps the same one) read for the four
  // settings; null when it sets none of them or any of them is not a whole, valid value.
  function load() {
    var text = storedText();
    if (typeof text !== 'string') return null;
    var found = copy(DEFAULTS);
    var any = false;
    text.split('\n').forEach(function (line) {
      var m = /^\s*([a-z_]+)\s*=\s*(.*?)\s*$/.exec(line);
      if (!m) return;
      if (m[1] === LINES.one || m[1] === LINES.two) {
        found[m[1] === LINES.one ? 'one' : 'two'] = m[2].split(/\s+/).map(function (n) { return n.toUpperCase(); });
        any = true;
      } else if (m[1] === LINES.sound || m[1] === LINES.music) {
        found[m[1] === LINES.sound ? 'sound' : 'music'] = /^\d+$/.test(m[2]) ? Number(m[2]) : NaN;
        any = true;
      }
    });
    return any && valid(found) ? found : null;
  }

  var saved = load();
  var current = copy(saved || DEFAULTS);

  // The stored file with the four settings' lines set to `settings`, each in its place or added.
  function withSettings(text, settings) {
    var values = { one: settings.one.join(' '), two: settings.two.join(' '),
                   sound: String(settings.sound), music: String(settings.music) };
    var lines = text ? text.replace(/\n$/, '').split('\n') : [];
    Object.keys(LINES).forEach(function (field) {
      var line = LINES[field] + ' = ' + values[field];
      var at = lines.findIndex(function (l) { return new RegExp('^\\s*' + LINES[field] + '\\s*=').test(l); });
      if (at >= 0) lines[at] = line; else lines.push(line);
    });
    return lines.join('\n') + '\n';
  }

  function player(p) { return p === 1 ? 'one' : 'two'; }

  function label(name) { return name.replace(/^NUM/, ''); }

  function render() {
    panel.textContent = '';
    var title = document.createElement('h2');
    title.textContent = 'Settings';
    panel.appendChild(title);
    var table = document.createElement('table');
    var head = table.insertRow();
    ['', 'player one', 'player two'].forEach(function (text) {
      var th = document.createElement('th');
      th.textContent = text;
      head.appendChild(th);
    });
    ROLES.forEach(function (role, index) {
      var row = table.insertRow();
      row.insertCell().textContent = role;
      [1, 2].forEach(function (p) {
        var button = document.createElement('button');
        button.type = 'button';
        button.dataset.player = String(p);
        button.dataset.role = String(index);
        var waitingHere = waiting && waiting[0] === p && waiting[1] === index;
        button.textContent = waitingHere ? 'press a key' : label(current[player(p)][index]);
        if (waitingHere) button.className = 'waiting';
        button.addEventListener('click', function () { waiting = [p, index]; say(''); render(); });
        row.insertCell().appendChild(button);
      });
    });
    panel.appendChild(table);
    [['sound', 'sound volume'], ['music', 'music volume']].forEach(function (pair) {
      var line = document.createElement('label');
      line.style.display = 'block';
      line.textContent = pair[1] + ' ';
      var slider = document.createElement('input');
      slider.type = 'range';
      slider.min = '0';
      slider.max = '100';
      slider.value = String(current[pair[0]]);
      slider.id = 'settings-' + pair[0];
      slider.addEventListener('input', function () {
        current[pair[0]] = Number(slider.value);
        if (Module.pounceSetVolumes) Module.pounceSetVolumes(current.sound, current.music);
      });
      line.appendChild(slider);
      panel.appendChild(line);
    });
    note = document.createElement('div');
    note.className = 'note';
    panel.appendChild(note);
    var actions = document.createElement('div');
    actions.className = 'actions';
    [['settings-save', 'save (restarts the game)', save], ['settings-reset', 'reset', reset],
     ['settings-close', 'close', close]].forEach(function (item) {
      var button = document.createElement('button');
      button.type = 'button';
      button.id = item[0];
      button.textContent = item[1];
      button.addEventListener('click', item[2]);
      actions.appendChild(button);
    });
    panel.appendChild(actions);
  }

  function say(text) { if (note) note.textContent = text; }

  function setKey(name) {
    var p = waiting[0];
    var index = waiting[1];
    if (KEPT.indexOf(name) >= 0) {
      say(label(name) + ' is kept for the game and the page (F1, F2, F3, Esc, Enter, M, F11); choose another key');
      return;
    }
    var lists = [1, 2];
    for (var i = 0; i < lists.length; i++) {
      var list = current[player(lists[i])];
      var at = list.indexOf(name);
      if (at >= 0 && !(lists[i] === p && at === index)) {
        say(label(name) + ' is already player ' + player(lists[i]) + '\'s ' + ROLES[at] + '; choose another key');
        return;
      }
    }
    current[player(p)][index] = name;
    waiting = null;
    say('');
    render();
  }

  // While the panel is open the game hears no key: the panel takes them first.
  window.addEventListener('keydown', function (event) {
    if (panel.hidden) return;
    event.stopImmediatePropagation();
    if (!waiting) {
      if (event.code === 'Escape') close();
      return;
    }
    event.preventDefault();
    if (event.repeat) return;
    var name = Module.pounceKeyName(event.code);
    if (name) setKey(name);
  }, true);
  window.addEventListener('keyup', function (event) { if (!panel.hidden) event.stopImmediatePropagation(); }, true);

  function open() {
    if (Module.pounceLeftPage) Module.pounceLeftPage();  // a match pauses, every key goes up
    current = copy(saved || DEFAULTS);
    waiting = null;
    render();
    panel.hidden = false;
  }

  function close() {
    panel.hidden = true;
    waiting = null;
    var base = saved || DEFAULTS;
    if (Module.pounceSetVolumes) Module.pounceSetVolumes(base.sound, base.music);
    document.getElementById('screen').focus();
  }

  function save() {
    try {
      window.localStorage.setItem(STORAGE, withSettings(storedText(), current));
    } catch (e) {
      say('This browser keeps no settings for this page (its storage is off or full).');
      return;
    }
    window.location.reload();
  }

  function reset() {
    try { window.localStorage.removeItem(STORAGE); } catch (e) { /* nothing was kept */ }
    window.location.reload();
  }

  document.getElementById('settings-open').addEventListener('click', open);

  return {
    // Player `p`'s keys in force by move, or null for the defaults.
    playerKeys: function (p) {
      if (!saved) return null;
      var k = saved[player(p)];
      return { jump: k[0], stomp: k[1], dash_left: k[2], dash_right: k[3], laser: k[4], left: k[6], right: k[7] };
    },
    isOpen: function () { return !panel.hidden; }
  };
})();
