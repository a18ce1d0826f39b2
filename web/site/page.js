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
  // What a test may read: when the first screen was drawn, what the game saved, frames run and
  // whether the loop rests.
  zk: {firstFrameAt: null, saved: [], frames: 0, resting: false, where: null, value: null},
  onPictureSaved: function (picture) { Module.zk.saved.push(picture); },
};

(function () {
  var wake = function () { if (Module._zk_wake) Module._zk_wake(); };
  ["pointerdown", "pointerup", "pointermove", "wheel", "touchstart", "touchmove", "touchend", "keydown", "keyup",
   "resize", "focus", "blur", "visibilitychange"].forEach(function (type) {
    window.addEventListener(type, function () {
      // SDL queues the event in its own listener; the paused loop runs again to take it.
      setTimeout(wake, 0);
    }, {capture: true, passive: true});
  });
  Module.canvas.addEventListener("contextmenu", function (e) { e.preventDefault(); });
})();

// index.html?bench: how long the first screen took after navigation, then the main screen's frame
// and the largest board's (105 cards), each drawn whole as the native render benchmark draws them.
// The figures go to Module.zk.bench and onto the page.
if (/(^|[?&])bench(=|&|$)/.test(location.search.slice(1))) {
  (function () {
    var params = new URLSearchParams(location.search);
    var count = Math.max(1, Number(params.get("frames")) || 200);
    var framesPassed = function (n) {
      var until = Module.zk.frames + n;
      return new Promise(function (resolve) {
        (function look() {
          if (Module.zk.frames >= until) return resolve();
          Module._zk_wake();
          requestAnimationFrame(look);
        })();
      });
    };
    var after = function (ms) { return new Promise(function (resolve) { setTimeout(resolve, ms); }); };
    var call = function (component, operation) {
      if (!Module.ccall("zk_call", "number", ["string", "string"], [component, operation]))
        throw new Error("no " + component + "." + operation);
    };
    var run = async function () {
      while (!Module.zk.firstFrameAt) await after(20);
      var bench = {firstScreenMs: Module.zk.firstFrameAt, frames: count};
      await after(1600);  // the splash over the main screen goes after a second
      await framesPassed(2);
      bench.mainScreenMs = Module._zk_bench_frames(count);
      call("GameManager", "StartGame");
      call("MemoryController", "Challenge");
      await framesPassed(40);
      var levelcards = function () {
        Module.ccall("zk_field", null, ["string", "string"], ["MemoryController", "levelcards"]);
        return Module.zk.value;
      };
      while (levelcards() < 104) call("MemoryController", "NextStep");
      await framesPassed(1);
      bench.cards = Module._bench_quest_cards();
      bench.boardMs = Module._zk_bench_frames(count);
      Module.zk.bench = bench;
      var out = document.createElement("pre");
      out.id = "bench";
      out.textContent = JSON.stringify(bench, null, 1);
      document.body.appendChild(out);
    };
    run().catch(function (e) {
      Module.zk.bench = {error: String(e)};
      console.error("bench: " + e);
    });
  })();
}
