// Runs inside the game's module before main(): where the game finds its fonts, its language, and
// the preference folder, which lives in IndexedDB between visits.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ENV.ZORVIK_FONT_DIR = "/fonts";
  var tag = (navigator.language || "en").replace(/-/g, "_").replace(/[^A-Za-z0-9_]/g, "");
  ENV.LANG = (tag || "C") + ".UTF-8";
  var config = "/home/web_user/.config";
  FS.mkdirTree(config);
  FS.mount(IDBFS, {}, config);
  addRunDependency("preferences");
  FS.syncfs(true, function (err) {
    if (err) console.warn("preferences from an earlier visit not read: " + err);
    removeRunDependency("preferences");
  });
});

// SDL's audio asks emscripten for this, which 3.1.6 does not have: browsers start sound only
// after a touch or a key, so the context resumes on the first of them (until then, silence).
function autoResumeAudioContext(context) {
  var resume = function () {
    if (context.state === "suspended") context.resume();
    ["pointerdown", "touchstart", "keydown"].forEach(function (type) {
      document.removeEventListener(type, resume, true);
    });
  };
  ["pointerdown", "touchstart", "keydown"].forEach(function (type) {
    document.addEventListener(type, resume, true);
  });
}
