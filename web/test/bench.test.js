// The page's benchmark (index.html?bench) runs to its end and measures what it says: the first
// screen, then the largest board of 105 cards. Its figures are for web/test/bench.js, not here.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const {benchPage} = require("./bench");

test("the page's benchmark builds the largest board and times its frames", async () => {
  const bench = await benchPage(2);
  assert.equal(bench.error, undefined);
  assert.equal(bench.cards, 105);
  assert.equal(bench.frames, 2);
  for (const figure of ["firstScreenMs", "mainScreenMs", "boardMs", "firstVisitBytes"])
    assert.ok(Number.isFinite(bench[figure]) && bench[figure] > 0, `${figure}: ${bench[figure]}`);
});
