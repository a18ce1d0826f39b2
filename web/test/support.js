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
    args: ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage", "--autoplay-policy=user-gesture-required"],
    ...extra,
  });
}

// The texts the site's result page took from the game's table.
function siteTexts() {
  const source = fs.readFileSync(path.join(site, "result-texts.js"), "utf8");
  return new Function(source + "; return zorvikTexts;")();
}

module.exports = {serve, launch, site, root, siteTexts};
