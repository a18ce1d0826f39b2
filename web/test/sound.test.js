// The game's sound in the page: silent until the first key or touch, as browsers want, and heard
// from then on (what SDL's audio node hands the browser, read as it goes out).
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const {serve, launch} = require("./support");

// Put into the page before its own script: the loudest sample the game's audio node wrote, and
// how things stood at the first key. The test may not look into the page before that key: a
// look from the test counts as the player's gesture, and sound would start without one.
function listenToTheGame() {
  window.testSound = {peak: 0, blocks: 0, contexts: [], atFirstKey: null};
  window.addEventListener("keydown", () => {
    const context = testSound.contexts[0];
    testSound.atFirstKey ??= {state: context ? context.state : "none", blocks: testSound.blocks, peak: testSound.peak};
  }, true);
  // Says so on the console once the first screen is drawn and thirty more frames have passed.
  const look = (n) => {
    if (window.Module && Module.zk && Module.zk.firstFrameAt && testSound.contexts.length > 0) {
      if (n >= 30) return console.log("test: ready");
      return requestAnimationFrame(() => look(n + 1));
    }
    requestAnimationFrame(() => look(0));
  };
  look(0);
  const make = AudioContext.prototype.createScriptProcessor;
  AudioContext.prototype.createScriptProcessor = function (...args) {
    testSound.contexts.push(this);
    const node = make.apply(this, args);
    const own = Object.getOwnPropertyDescriptor(AudioNode.prototype, "onaudioprocess") ||
      Object.getOwnPropertyDescriptor(ScriptProcessorNode.prototype, "onaudioprocess");
    Object.defineProperty(node, "onaudioprocess", {
      set(handler) {
        own.set.call(node, (e) => {
          handler(e);
          testSound.blocks++;
          for (let c = 0; c < e.outputBuffer.numberOfChannels; ++c)
            for (const v of e.outputBuffer.getChannelData(c)) testSound.peak = Math.max(testSound.peak, Math.abs(v));
        });
      },
      get() { return own.get.call(node); },
    });
    return node;
  };
}

test("the game's sound in the page", async () => {
  const server = await serve();
  const browser = await launch();
  try {
    const tab = await browser.newPage();
    const errors = [];
    tab.on("pageerror", (e) => errors.push(e.message));
    const ready = new Promise((resolve) => tab.on("console", (m) => m.text() === "test: ready" && resolve()));
    await tab.evaluateOnNewDocument(`(${listenToTheGame.toString()})();`);
    await tab.goto(server.url, {waitUntil: "load"});
    await ready;
    await tab.keyboard.press("Space");
    await tab.waitForFunction(() => testSound.contexts[0].state === "running" && testSound.peak > 0.01, {timeout: 20000});
    assert.deepEqual(await tab.evaluate(() => testSound.atFirstKey), {state: "suspended", blocks: 0, peak: 0},
      "silent until the first key");
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
    server.stop();
  }
});
