// The game in the page, played by clicks at the places things are drawn, as a person would.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const {servedSite, where, siteTexts, visit, splashGone} = require("./support");

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function click(tab, how, word) {
  const at = await where(tab, how, word);
  if (!at && process.env.ZORVIK_SHOTS) await tab.screenshot({path: `${process.env.ZORVIK_SHOTS}/missing-${word}.png`});
  assert.ok(at, `${how} ${word} is shown`);
  await tab.mouse.click(at.x, at.y);
  return at;
}

// Clicks a thing once it is shown and has stopped moving (two looks a tenth of a second apart
// agree): a screen that is still coming in would take the click somewhere else.
async function clickSteady(tab, how, word, timeout = 10000) {
  const end = Date.now() + timeout;
  let last = null;
  for (;;) {
    const now = await where(tab, how, word);
    if (now && last && ["x", "y", "w", "h"].every((k) => now[k] === last[k])) {
      await tab.mouse.click(now.x, now.y);
      return now;
    }
    if (Date.now() > end) assert.fail(`${how} ${word} was not shown at rest within ${timeout} ms`);
    last = now;
    await sleep(100);
  }
}

// Once the input given has been taken: frames ran since `from` and the loop rests.
async function settled(tab, from) {
  await tab.waitForFunction((n) => Module.zk.frames > n && Module.zk.resting, {timeout: 10000}, from);
}
const frames = (tab) => tab.evaluate(() => Module.zk.frames);

// The mean brightness of the canvas's top tenth: a sheet or dialog of the game's own puts its
// scrim over it. Put into the page before its own script.
function pageTopBrightness() {
  const c = Module.canvas;
  const d = c.getContext("2d").getImageData(0, 0, c.width, Math.round(c.height / 10)).data;
  let sum = 0;
  for (let i = 0; i < d.length; i += 4) sum += d[i] + d[i + 1] + d[i + 2];
  return sum / (3 * d.length / 4);
}
const topBrightness = (tab) => tab.evaluate(() => testTopBrightness());

// What the result page shows for a link the game made after the run below.
async function checkResultPage(browser, url, texts) {
  const {shown, problems} = await visit(browser, url);
  assert.deepEqual(problems, [], url);
  assert.equal(shown.letter, "N", url);
  assert.equal(shown.title, texts.en.txtH_Title, url);
  assert.equal(shown.score, "Score : 3", url);
  assert.equal(shown.name, "NAME: Web Tester", url);
  assert.equal(shown.message, null, url);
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
  const {server, browser} = await servedSite(t);
  const tab = await browser.newPage();
  // A share sheet of the browser's, as phones have, which a case may take away or make fail.
  await tab.evaluateOnNewDocument(`window.testTopBrightness = ${pageTopBrightness.toString()};`);
  await tab.evaluateOnNewDocument(() => {
    window.testShare = {mode: "takes", got: []};
    const share = (data) => {
      testShare.got.push(data);
      return testShare.mode === "fails" ? Promise.reject(new DOMException("refused", "NotAllowedError")) : Promise.resolve();
    };
    Object.defineProperty(navigator, "share", {configurable: true, get: () => (testShare.mode === "none" ? undefined : share)});
    Object.defineProperty(navigator, "canShare", {configurable: true, get: () => (testShare.mode === "none" ? undefined : () => true)});
  });
  await browser.defaultBrowserContext().overridePermissions(server.url.replace(/\/$/, ""), ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
  const errors = [];
  tab.on("console", (m) => {
    if (m.type() === "error") errors.push(m.text());
  });
  tab.on("pageerror", (e) => errors.push(e.message));
  await tab.setViewport({width: 540, height: 960});
  await tab.goto(server.url, {waitUntil: "load"});
  await splashGone(tab);

  await t.test("draws the main screen, labels and all, with no error", async () => {
    assert.deepEqual(errors, []);
    const start = await where(tab, "object", "StartButton");
    assert.ok(start, "the start button is shown");
    const ink = await inkIn(tab, start);
    assert.ok(ink > 0.03 && ink < 0.6, `ink in the start button: ${ink}`);
  });

  await t.test("a run: a name, Start, right finds, a wrong one, the result", async () => {
    // Keys become text only once a frame has taken the click that focuses the input: before
    // that a space would press the button that has the keyboard.
    const from = await frames(tab);
    await clickSteady(tab, "object", "InputField");
    await tab.waitForFunction((n) => Module.zk.frames > n + 1, {timeout: 10000}, from);
    await tab.keyboard.type("Web Tester");  // SDL keeps the keys before the click that follows
    await clickSteady(tab, "object", "StartButton");
    await clickSteady(tab, "object", "NextButton");  // the cards to remember leave, the quest begins
    const levelcards = () => {
      Module.ccall("zk_field", null, ["string", "string"], ["MemoryController", "levelcards"]);
      return Module.zk.value;
    };
    for (let i = 0; i < 3; ++i) {
      const cards = await tab.evaluate(levelcards);
      await clickSteady(tab, "select", "newest");
      // the next card comes a second after a right find
      await tab.waitForFunction((f, n) => new Function(`return (${f})()`)() > n, {timeout: 10000}, levelcards.toString(), cards);
    }
    await clickSteady(tab, "select", "wrong");
    await tab.waitForFunction(() => {
      Module.ccall("zk_where", null, ["string", "string"], ["object", "ResultUI"]);
      return Module.zk.where;
    }, {timeout: 10000});
    // three right finds: grade N, its panel shown
    assert.ok(await where(tab, "object", "GradeH"), "the panel of grade N");
    assert.equal(await where(tab, "object", "GradeF"), null);
    assert.deepEqual(errors, []);
  });

  const texts = siteTexts();
  await t.test("Share hands the link to the browser's share sheet; the link's page shows the result", async () => {
    const before = await topBrightness(tab);
    const from = await frames(tab);
    await click(tab, "object", "ShareButton");
    await tab.waitForFunction(() => testShare.got.length > 0, {timeout: 10000});
    await settled(tab, from);
    const shared = await tab.evaluate(() => testShare.got[0]);
    assert.equal(shared.title, "Zorvik results");
    assert.ok(shared.url.startsWith(server.url + "level_result.php?result="), shared.url);
    assert.equal(await topBrightness(tab), before, "the game's own sheet stays closed");
    await checkResultPage(browser, shared.url, texts);
  });

  await t.test("with no browser sheet, or one that fails, the game's sheet copies the link to the clipboard", async () => {
    for (const mode of ["none", "fails"]) {
      await tab.evaluate((m) => {
        testShare.mode = m;
        testShare.got = [];
        return navigator.clipboard.writeText("");
      }, mode);
      const before = await topBrightness(tab);
      await click(tab, "object", "ShareButton");
      // the game's sheet, its scrim over the screen
      await tab.waitForFunction((b) => testTopBrightness() < b * 0.8, {timeout: 10000}, before);
      if (process.env.ZORVIK_SHOTS) await tab.screenshot({path: `${process.env.ZORVIK_SHOTS}/sheet-${mode}.png`});
      assert.equal(await tab.evaluate(() => testShare.got.length), mode === "fails" ? 1 : 0, mode);
      // the sheet's first row, "copy link", by its keyboard ring
      await tab.keyboard.press("Tab");
      await tab.keyboard.press("Enter");
      await tab.bringToFront();
      await tab.waitForFunction(async () => (await navigator.clipboard.readText()).includes("level_result.php"), {timeout: 10000});
      const copied = await tab.evaluate(() => navigator.clipboard.readText());
      assert.ok(copied.startsWith(server.url + "level_result.php?result="), `${mode}: ${copied}`);
      await checkResultPage(browser, copied, texts);
      // closed once its action is chosen
      await tab.waitForFunction((b) => testTopBrightness() === b, {timeout: 10000}, before);
    }
    await tab.evaluate(() => (testShare.mode = "takes"));
  });

  await t.test("the store link opens a tab of its own, with no note of the game's", async () => {
    const before = await topBrightness(tab);
    const from = await frames(tab);
    const opened = browser.waitForTarget((t) => t.url().startsWith("https://play.google.com/store/apps/details?id="), {timeout: 10000});
    assert.equal(await tab.evaluate(() => Module.ccall("zk_call", "number", ["string", "string"], ["GameManager", "OpenAppPage"])), 1);
    const target = await opened;
    const store = await target.page();
    assert.equal(await store.evaluate(() => window.opener), null, "the tab cannot reach back into the game");
    await store.close();
    await settled(tab, from);
    assert.equal(await topBrightness(tab), before);
  });

  await t.test("Save downloads a JPEG of the screen's width", async () => {
    await click(tab, "object", "SaveButton");
    await tab.waitForFunction(() => Module.zk.saved.length > 0, {timeout: 10000});
    const saved = await tab.evaluate(() => Module.zk.saved[0]);
    assert.match(saved.name, /\.jpg$/);
    const width = await tab.evaluate(() => Module.canvas.width);
    assert.ok(saved.size > 1000);
    assert.deepEqual(saved.head.slice(0, 3), [0xff, 0xd8, 0xff], "a JPEG");
    assert.equal(saved.width, width);
    assert.ok(saved.height > 0 && saved.height <= (await tab.evaluate(() => Module.canvas.height)));
  });

  await t.test("a reload keeps the name", async () => {
    await tab.reload({waitUntil: "load"});
    await tab.waitForFunction(() => window.Module && Module.zk.firstFrameAt, {timeout: 60000});
    const prefs = await tab.evaluate(() => {
      const dir = "/home/web_user/.config/zorvik";
      return new TextDecoder().decode(Module.FS.readFile(dir + "/preferences.txt"));
    });
    assert.match(prefs, /"user_name" = "Web Tester"/);
  });
});
