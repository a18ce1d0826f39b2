// The game's page: the canvas the game draws into, and the game's loop woken by input.
"use strict";
var Module = {
  canvas: document.getElementById("canvas"),
  print: function (text) { console.log(text); },
  printErr: function (text) { console.warn(text); },
  setStatus: function (text) {
    var status = document.getElementById("status");
    if (status) status.textContent = text;
  },
  onRuntimeInitialized: function () {
    var status = document.getElementById("status");
    if (status) status.remove();
  },
  // What a test may read: when the first screen was drawn, what the game saved.
  zorvik: {firstFrameAt: null, saved: []},
  onPictureSaved: function (picture) { Module.zorvik.saved.push(picture); },
};

(function () {
  var wake = function () { if (Module._zorvik_wake) Module._zorvik_wake(); };
  ["pointerdown", "pointerup", "pointermove", "wheel", "touchstart", "touchmove", "touchend", "keydown", "keyup",
   "resize", "focus", "blur", "visibilitychange"].forEach(function (type) {
    window.addEventListener(type, function () {
      // SDL queues the event in its own listener; the paused loop runs again to take it.
      setTimeout(wake, 0);
    }, {capture: true, passive: true});
  });
  Module.canvas.addEventListener("contextmenu", function (e) { e.preventDefault(); });
})();
