// The browser's gamepads for the game: once a frame the engine asks, and each connected pad's
// standard-mapping buttons (as bits) and left stick go to it. Pads without the standard
// mapping are read by the same button numbers, which most of them share.
'use strict';

Module.pouncePollPads = function () {
  var pads = navigator.getGamepads ? navigator.getGamepads() : [];
  for (var i = 0; pads && i < pads.length; i++) {
    var pad = pads[i];
    if (!pad || !pad.connected) continue;
    var bits = 0;
    var buttons = pad.buttons || [];
    for (var b = 0; b < 17 && b < buttons.length; b++) {
      var button = buttons[b];
      if (button && (button.pressed || button.value > 0.5)) bits |= 1 << b;
    }
    var axes = pad.axes || [];
    Module.ccall('pounce_web_pad', null, ['number', 'string', 'number', 'number', 'number'],
                 [pad.index, String(pad.id || ''), bits >>> 0, Number(axes[0]) || 0, Number(axes[1]) || 0]);
  }
};

window.addEventListener('gamepadconnected', function () { document.getElementById('screen').focus(); });
