// The page's benchmark in headless chromium: node web/test/bench.js [FRAMES]. Prints the first
// screen after navigation and the whole frame of the main screen and of 105 cards, as JSON; the
// native figures to set beside them come from the same machine's bench/render_bench
// (BM_FrameMainScreen, BM_FrameLargestBoard) run in the same sitting.
"use strict";
const {serve, launch} = require("./support");

async function benchPage(frames = 30) {
  const server = await serve();
  const browser = await launch();
  try {
    const tab = await browser.newPage();
    await tab.setViewport({width: 540, height: 960});
    await tab.goto(`${server.url}?bench&frames=${frames}`, {waitUntil: "load"});
    await tab.waitForFunction(() => window.Module && Module.zk.bench, {timeout: 120000});
    return await tab.evaluate(() => Module.zk.bench);
  } finally {
    await browser.close();
    server.stop();
  }
}

module.exports = {benchPage};

if (require.main === module) {
  benchPage(Number(process.argv[2]) || 30).then((b) => console.log(JSON.stringify(b)), (e) => {
    console.error(e);
    process.exit(1);
  });
}
