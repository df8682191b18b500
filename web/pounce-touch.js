// On-screen controls for a touch screen: player one's run pad on the left, jump, stomp, laser
// and the two dashes on the right, the title's and the pause's keys as buttons, every finger
// followed on its own (run and jump at once). Portrait asks for the phone to be turned.
'use strict';

(function () {
  var touchable = ('ontouchstart' in window) || navigator.maxTouchPoints > 0 ||
                  (window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
  if (!touchable) return;
  var panel = document.getElementById('touch');
  var turn = document.getElementById('turn');
  var runPad = document.getElementById('run-pad');
  var RUN_DEAD = 0.15;  // of the pad's width either side of its middle
  document.body.classList.add('touch');
  panel.hidden = false;

  // Player one's keys in force: the page's settings when they set them, else the defaults.
  function moveKeys() {
    var set = window.PounceSettings && window.PounceSettings.playerKeys(1);
    return set || { jump: 'W', stomp: 'S', laser: 'F', dash_left: 'Q', dash_right: 'E', left: 'A', right: 'D' };
  }

  var fingers = {};  // touch identifier -> [x, y]
  var held = {};     // key names the fingers hold now

  function keyAt(x, y) {
    var element = document.elementFromPoint(x, y);
    while (element && element !== document.body) {
      if (element === runPad) {
        var box = runPad.getBoundingClientRect();
        var lean = (x - box.left) / box.width - 0.5;
        if (Math.abs(lean) < RUN_DEAD) return null;
        return lean < 0 ? moveKeys().left : moveKeys().right;
      }
      if (element.dataset && element.dataset.move) return moveKeys()[element.dataset.move];
      if (element.dataset && element.dataset.tap) return element.dataset.tap;
      element = element.parentElement;
    }
    return null;
  }

  function update() {
    var want = {};
    Object.keys(fingers).forEach(function (id) {
      var key = keyAt(fingers[id][0], fingers[id][1]);
      if (key) want[key] = true;
    });
    Object.keys(held).forEach(function (key) { if (!want[key]) Module.pounceHold(key, false); });
    Object.keys(want).forEach(function (key) { if (!held[key]) Module.pounceHold(key, true); });
    held = want;
    panel.querySelectorAll('[data-move], [data-tap], #run-pad').forEach(function (element) {
      var keys = moveKeys();
      var key = element.dataset.move ? keys[element.dataset.move] : element.dataset.tap;
      var on = element === runPad ? !!(held[keys.left] || held[keys.right]) : !!held[key];
      element.classList.toggle('held', on);
    });
  }

  function follow(event) {
    event.preventDefault();
    var ended = event.type === 'touchend' || event.type === 'touchcancel';
    for (var i = 0; i < event.changedTouches.length; i++) {
      var touch = event.changedTouches[i];
      if (ended) delete fingers[touch.identifier];
      else fingers[touch.identifier] = [touch.clientX, touch.clientY];
    }
    if (ended && Module.pounceStartSound) Module.pounceStartSound();
    update();
  }
  ['touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(function (type) {
    panel.addEventListener(type, follow, { passive: false });
  });
  // The page let go of every key (it lost the focus): the fingers start afresh.
  window.addEventListener('blur', function () { fingers = {}; held = {}; update(); });

  var screens = ['on-title', 'on-play', 'on-paused'];
  var shownScreen = -1;
  Module.pounceOnPresent = function () {
    var screen = Module.ccall('pounce_web_screen', 'number', [], []);
    if (screen === shownScreen) return;
    shownScreen = screen;
    screens.forEach(function (name, index) { document.body.classList.toggle(name, index === screen); });
  };

  function orient() {
    turn.hidden = window.innerWidth >= window.innerHeight;
    if (Module.pounceLayout) Module.pounceLayout();
  }
  window.addEventListener('resize', orient);
  orient();
})();
