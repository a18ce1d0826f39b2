// The game in the page, played by clicks at the places things are drawn, as a person would.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const {serve, launch} = require("./support");

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Where the game draws a thing, in the page's CSS pixels (null when it is not shown).
async function where(tab, how, word) {
  return tab.evaluate((how, word) => {
    Module.ccall("zorvik_where", null, ["string", "string"], [how, word]);
    const w = Module.zorvik.where;
    if (!w) return null;
    const c = Module.canvas, r = c.getBoundingClientRect();
    const sx = r.width / c.width, sy = r.height / c.height;
    return {x: r.left + w.x * sx, y: r.top + w.y * sy, w: w.w * sx, h: w.h * sy, cx: w.x, cy: w.y, cw: w.w, ch: w.h};
  }, how, word);
}

async function click(tab, how, word) {
  const at = await where(tab, how, word);
  if (!at && process.env.ZORVIK_SHOTS) await tab.screenshot({path: `${process.env.ZORVIK_SHOTS}/missing-${word}.png`});
  assert.ok(at, `${how} ${word} is shown`);
  await tab.mouse.click(at.x, at.y);
  return at;
}

// The share of a box's canvas pixels far from the box's own fill: text, drawn.
async function inkIn(tab, box) {
  return tab.evaluate((b) => {
    const ctx = Module.canvas.getContext("2d");
    const d = ctx.getImageData(Math.round(b.cx - b.cw / 2), Math.round(b.cy - b.ch / 2), Math.round(b.cw), Math.round(b.ch)).data;
    const at = 4 * (Math.round(b.ch / 2) * Math.round(b.cw) + Math.round(b.cw * 0.06));
    const fill = [d[at], d[at + 1], d[at + 2]];  // left of the label: the button's own colour
    let ink = 0;
    for (let i = 0; i < d.length; i += 4)
      if (Math.abs(d[i] - fill[0]) + Math.abs(d[i + 1] - fill[1]) + Math.abs(d[i + 2] - fill[2]) > 150) ink++;
    return ink / (d.length / 4);
  }, box);
}

test("the game in the page", async (t) => {
  const server = await serve();
  const browser = await launch();
  t.after(async () => {
    await browser.close();
    server.stop();
  });
  const tab = await browser.newPage();
  const errors = [];
  tab.on("console", (m) => {
    if (m.type() === "error") errors.push(m.text());
  });
  tab.on("pageerror", (e) => errors.push(e.message));
  await tab.setViewport({width: 540, height: 960});
  await tab.goto(server.url, {waitUntil: "load"});
  await tab.waitForFunction(() => window.Module && Module.zorvik.firstFrameAt, {timeout: 60000});
  await sleep(1500);  // the splash goes after a second

  await t.test("draws the main screen, labels and all, with no error", async () => {
    assert.deepEqual(errors, []);
    const start = await where(tab, "object", "StartButton");
    assert.ok(start, "the start button is shown");
    const ink = await inkIn(tab, start);
    assert.ok(ink > 0.03 && ink < 0.6, `ink in the start button: ${ink}`);
  });

  await t.test("a run: a name, Start, right finds, a wrong one, the result", async () => {
    await click(tab, "object", "InputField");
    await tab.keyboard.type("Web Tester");
    await sleep(300);
    await click(tab, "object", "StartButton");
    await sleep(800);
    await click(tab, "object", "NextButton");  // the cards to remember leave, the quest begins
    await sleep(1200);
    for (let i = 0; i < 3; ++i) {
      await click(tab, "select", "newest");
      await sleep(1400);  // the next card comes a second after a right find
    }
    await click(tab, "select", "wrong");
    await tab.waitForFunction(() => {
      Module.ccall("zorvik_where", null, ["string", "string"], ["object", "ResultUI"]);
      return Module.zorvik.where;
    }, {timeout: 10000});
    // three right finds: grade N, its panel shown
    assert.ok(await where(tab, "object", "GradeH"), "the panel of grade N");
    assert.equal(await where(tab, "object", "GradeF"), null);
    assert.deepEqual(errors, []);
  });

  await t.test("Save downloads a JPEG of the screen's width", async () => {
    await click(tab, "object", "SaveButton");
    await tab.waitForFunction(() => Module.zorvik.saved.length > 0, {timeout: 10000});
    const saved = await tab.evaluate(() => Module.zorvik.saved[0]);
    assert.match(saved.name, /\.jpg$/);
    const width = await tab.evaluate(() => Module.canvas.width);
    assert.ok(saved.size > 1000);
    assert.deepEqual(saved.head.slice(0, 3), [0xff, 0xd8, 0xff], "a JPEG");
    assert.equal(saved.width, width);
    assert.ok(saved.height > 0 && saved.height <= (await tab.evaluate(() => Module.canvas.height)));
  });

  await t.test("a reload keeps the name", async () => {
    await tab.reload({waitUntil: "load"});
    await tab.waitForFunction(() => window.Module && Module.zorvik.firstFrameAt, {timeout: 60000});
    const prefs = await tab.evaluate(() => {
      const dir = "/home/web_user/.config/zorvik";
      return new TextDecoder().decode(Module.FS.readFile(dir + "/preferences.txt"));
    });
    assert.match(prefs, /"user_name" = "Web Tester"/);
  });
});
