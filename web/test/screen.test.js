// The page at other window sizes and densities: the canvas has as many pixels as the screen under
// it, the game keeps its shape in the middle (letterboxed), a click lands where it aims, and two
// fingers zoom as on a phone.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const {servedSite, where, splashGone} = require("./support");

const shown = (tab, word) => tab.waitForFunction((word) => {
  Module.ccall("zk_where", null, ["string", "string"], ["object", word]);
  return Module.zk.where;
}, {timeout: 10000}, word);
const gone = (tab, word) => tab.waitForFunction((word) => {
  Module.ccall("zk_where", null, ["string", "string"], ["object", word]);
  return !Module.zk.where;
}, {timeout: 10000}, word);

async function open(browser, url, viewport) {
  const tab = await browser.newPage();
  await tab.setViewport(viewport);
  await tab.goto(url, {waitUntil: "load"});
  await splashGone(tab);
  return tab;
}

test("the page at other sizes and densities", async (t) => {
  const {server, browser} = await servedSite(t);

  await t.test("sharp, letterboxed in the middle, and clicked where it is drawn", async () => {
    const startAspect = 600 / 150;  // the Start button's design size
    for (const [width, height, density] of [[540, 960, 2], [1200, 600, 1], [1200, 600, 2], [400, 900, 1], [900, 900, 3]]) {
      const label = `${width}x${height} at ${density}`;
      const tab = await open(browser, server.url, {width, height, deviceScaleFactor: density});
      const canvas = await tab.evaluate(() => ({w: Module.canvas.width, h: Module.canvas.height}));
      assert.deepEqual(canvas, {w: width * density, h: height * density}, `${label}: a canvas pixel per screen pixel`);
      if (process.env.ZORVIK_SHOTS) await tab.screenshot({path: `${process.env.ZORVIK_SHOTS}/screen-${width}x${height}@${density}.png`});
      const start = await where(tab, "object", "StartButton");
      assert.ok(Math.abs(start.cw / start.ch - startAspect) < 0.05, `${label}: the button keeps its shape (${start.cw}x${start.ch})`);
      assert.ok(Math.abs(start.w / start.h - startAspect) < 0.05, `${label}: and so does the page's picture of it`);
      assert.ok(Math.abs(start.cx - canvas.w / 2) <= 1, `${label}: in the middle`);
      // the guide opens from its button and closes from its own
      const guide = await where(tab, "object", "GuideButton");
      await tab.mouse.click(guide.x, guide.y);
      await shown(tab, "GuideClose");
      const close = await where(tab, "object", "GuideClose");
      await tab.mouse.click(close.x, close.y);
      await gone(tab, "GuideClose");
      await tab.close();
    }
  });

  await t.test("two fingers apart zoom in", async () => {
    const tab = await open(browser, server.url, {width: 540, height: 960, hasTouch: true, isMobile: true});
    const size = async () => {
      await tab.evaluate(() => Module.ccall("zk_text", null, ["string"], ["ZoomSize"]));
      return Number(await tab.evaluate(() => Module.zk.value));
    };
    assert.equal(await size(), 5);
    const Y = 150;  // over the title, clear of every button
    const touch = await tab.createCDPSession();
    const fingers = (spread) => [{x: 270 - spread, y: Y, id: 0}, {x: 270 + spread, y: Y, id: 1}];
    await touch.send("Input.dispatchTouchEvent", {type: "touchStart", touchPoints: fingers(40)});
    for (let spread = 50; spread <= 200; spread += 10)
      await touch.send("Input.dispatchTouchEvent", {type: "touchMove", touchPoints: fingers(spread)});
    await touch.send("Input.dispatchTouchEvent", {type: "touchEnd", touchPoints: []});
    await tab.waitForFunction(() => {
      Module.ccall("zk_text", null, ["string"], ["ZoomSize"]);
      return Number(Module.zk.value) < 5;
    }, {timeout: 10000});
    const zoomed = await size();
    assert.ok(zoomed >= 1 && zoomed < 5, `zoomed to ${zoomed}`);
    if (process.env.ZORVIK_SHOTS) await tab.screenshot({path: `${process.env.ZORVIK_SHOTS}/pinched.png`});
    await tab.close();
  });
});
