// The page's benchmark in headless chromium: node web/test/bench.js [FRAMES]. Prints the first
// screen after navigation, the bytes a first visit moved until then (as served, gzip), and the
// whole frame of the main screen and of 105 cards, as JSON; the native figures to set beside them
// come from the same machine's bench/render_bench (BM_FrameMainScreen, BM_FrameLargestBoard) run
// in the same sitting.
"use strict";
const {serve, launch} = require("./support");

async function benchPage(frames = 200) {
  const server = await serve();
  const browser = await launch();
  try {
    const tab = await browser.newPage();
    await tab.setViewport({width: 540, height: 960});
    const network = await tab.target().createCDPSession();
    await network.send("Network.enable");
    let moved = 0;
    network.on("Network.loadingFinished", (e) => (moved += e.encodedDataLength));
    await tab.goto(`${server.url}?bench&frames=${frames}`, {waitUntil: "load"});
    await tab.waitForFunction(() => window.Module && Module.zk.firstFrameAt, {timeout: 120000});
    const firstVisitBytes = moved;
    await tab.waitForFunction(() => window.Module && Module.zk.bench, {timeout: 120000});
    return {...(await tab.evaluate(() => Module.zk.bench)), firstVisitBytes};
  } finally {
    await browser.close();
    server.stop();
  }
}

module.exports = {benchPage};

if (require.main === module) {
  benchPage(Number(process.argv[2]) || 200).then((b) => console.log(JSON.stringify(b)), (e) => {
    console.error(e);
    process.exit(1);
  });
}
