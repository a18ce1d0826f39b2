// What the browser tests share: the site served on 127.0.0.1 and Debian's chromium.
"use strict";
const {spawn} = require("node:child_process");
const path = require("node:path");
const fs = require("node:fs");
const puppeteer = require("puppeteer-core");

const root = path.resolve(__dirname, "../..");
const site = path.resolve(process.env.ZORVIK_SITE || path.join(root, "build/web/site"));

// Starts web/serve.py on a free port; resolves to {url, stop()}.
function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn("python3", [path.join(root, "web/serve.py"), site, "--port", "0"], {stdio: ["ignore", "pipe", "pipe"]});
    let out = "", err = "";
    server.stdout.on("data", (d) => {
      out += d;
      const m = out.match(/^(http:\/\/127\.0\.0\.1:\d+\/)$/m);
      if (m) resolve({url: m[1], stop: () => server.kill()});
    });
    server.stderr.on("data", (d) => (err += d));
    server.on("exit", (code) => reject(new Error(`serve.py ended (${code}): ${err}`)));
  });
}

function chromiumPath() {
  for (const p of [process.env.CHROMIUM, "/usr/bin/chromium", "/usr/bin/chromium-browser"])
    if (p && fs.existsSync(p)) return p;
  throw new Error("no chromium: install Debian's chromium package");
}

async function launch(extra = {}) {
  return puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    // Nothing leaves the machine: a link to elsewhere (the store) opens a tab that loads nothing.
    args: ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage", "--autoplay-policy=document-user-activation-required",
      "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"],
    ...extra,
  });
}

// The site served and a browser, both closed when test `t` ends.
async function servedSite(t) {
  const server = await serve();
  const browser = await launch();
  t.after(async () => {
    await browser.close();
    server.stop();
  });
  return {server, browser};
}

// Where the game draws a thing ("object NAME", or "select WORD" as the headless driver's select
// names a card), in the page's CSS pixels and in the canvas's own (null when it is not shown).
async function where(tab, how, word) {
  return tab.evaluate((how, word) => {
    Module.ccall("zk_where", null, ["string", "string"], [how, word]);
    const w = Module.zk.where;
    if (!w) return null;
    const c = Module.canvas, r = c.getBoundingClientRect();
    const sx = r.width / c.width, sy = r.height / c.height;
    return {x: r.left + w.x * sx, y: r.top + w.y * sy, w: w.w * sx, h: w.h * sy, cx: w.x, cy: w.y, cw: w.w, ch: w.h};
  }, how, word);
}

// The game's main screen, once the splash over it came and went and nothing moves (the loop
// rests): a click then lands on what it aims at.
async function splashGone(tab) {
  await tab.waitForFunction(() => {
    if (!window.Module || !Module.zk.firstFrameAt) return false;
    Module.ccall("zk_where", null, ["string", "string"], ["object", "Splash"]);
    if (Module.zk.where) window.testSplashSeen = true;
    return window.testSplashSeen && !Module.zk.where && Module.zk.resting;
  }, {timeout: 60000, polling: "raf"});
}

// The texts the site's result page took from the game's table.
function siteTexts() {
  const source = fs.readFileSync(path.join(site, "result-texts.js"), "utf8");
  return new Function(source + "; return zorvikTexts;")();
}

// What the result page shows, read from the DOM, plus anything that ran or became markup.
async function visit(browser, url) {
  const tab = await browser.newPage();
  const problems = [];
  tab.on("dialog", async (d) => {
    problems.push("dialog: " + d.message());
    await d.dismiss();
  });
  tab.on("pageerror", (e) => problems.push("page error: " + e.message));
  tab.on("console", (m) => {
    if (m.type() === "error") problems.push("console: " + m.text());
  });
  const response = await tab.goto(url, {waitUntil: "load"});
  if (!response.ok()) {
    const status = response.status();
    await tab.close();
    return {status, shown: null, problems};
  }
  const shown = await tab.evaluate(() => {
    const text = (id) => {
      const e = document.getElementById(id);
      return e && !e.hidden ? e.textContent : null;
    };
    return {
      lang: document.documentElement.lang,
      heading: text("heading"),
      letter: document.getElementById("panel").hidden ? null : text("letter"),
      title: text("title"),
      comment: document.getElementById("panel").hidden ? null : text("comment"),
      score: text("score"),
      name: text("name"),
      message: text("message"),
      raw: text("raw"),
      play: text("play"),
      playHref: document.getElementById("play").getAttribute("href"),
      // markup that a hostile value could have made
      elements: document.querySelectorAll("body img, body script, body iframe, body svg, body b, body i").length,
      planted: typeof window.planted !== "undefined",
    };
  });
  await tab.close();
  return {status: response.status(), shown, problems};
}

module.exports = {serve, launch, servedSite, where, site, root, siteTexts, visit, splashGone};
