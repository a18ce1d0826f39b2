// The share link's page: what it shows for the links the game makes, and for links it never
// would (damaged, forged, hostile), in which nothing may run or become markup.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const {servedSite, siteTexts, visit} = require("./support");

const b64 = (text) => Buffer.from(text, "utf8").toString("base64");
const page = (server, query) => `${server.url}level_result.php${query}`;

test("the result page", async (t) => {
  const {server, browser} = await servedSite(t);
  const texts = siteTexts();

  await t.test("shows a game's result in the link's language", async () => {
    const cases = [
      // argument, page language, texts, letter, panel title slot, comment slot, score, name line
      ["A&abc&en&87", "en", "en", "A", null, "txtA_Explanation", 87, "NAME: abc"],
      ["P&김철수&kr&103", "ko", "kr", "P", "txtP_Title", "txtP_Explanation", 103, "NAME: 김철수"],
      ["N&???&jp&0", "ja", "jp", "N", "txtH_Title", "txtH_Explanation", 0, "???"],
      ["B&Ana&es&70", "es", "es", "B", null, "txtB_Explanation", 70, "NAME: Ana"],
      // a language of popups only, an unknown one, upper case: English
      ["C&Jean&fr&50", "en", "en", "C", null, "txtC_Explanation", 50, "NAME: Jean"],
      ["D&x&KR&35", "en", "en", "D", null, "txtD_Explanation", 35, "NAME: x"],
      ["E&&&&en&20", "en", "en", "E", null, "txtE_Explanation", 20, "NAME: &&"],
      ["E&&&&20", "en", "en", "E", null, "txtE_Explanation", 20, "NAME: &"],
      // a name holding '&' keeps it: the language and score are the last two parts
      ["F&tom&jerry&es&4", "es", "es", "F", null, "txtF_Explanation", 4, "NAME: tom&jerry"],
      ["S&يوسف&en&95", "en", "en", "S", null, "txtS_Explanation", 95, "NAME: يوسف"],
    ];
    for (const [arg, lang, set, letter, titleSlot, commentSlot, score, name] of cases) {
      const {shown, problems} = await visit(browser, page(server, "?result=" + b64(arg)));
      assert.deepEqual(problems, [], arg);
      assert.equal(shown.lang, lang, arg);
      assert.equal(shown.heading, texts[set].txtResultTitle, arg);
      assert.equal(shown.letter, letter, arg);
      assert.equal(shown.title, titleSlot ? texts[set][titleSlot] : null, arg);
      assert.equal(shown.comment, texts[set][commentSlot], arg);
      assert.equal(shown.score, "Score : " + score, arg);
      assert.equal(shown.name, name, arg);
      assert.equal(shown.message, null, arg);
      assert.equal(shown.play, texts[set].txtStartGame, arg);
      assert.equal(shown.playHref, "./", arg);
    }
  });

  await t.test("grades by the game's bounds", async () => {
    const bounds = [[3, "N"], [4, "F"], [19, "F"], [20, "E"], [34, "E"], [35, "D"], [49, "D"], [50, "C"],
      [69, "C"], [70, "B"], [84, "B"], [85, "A"], [94, "A"], [95, "S"], [102, "S"], [103, "P"]];
    for (const [score, letter] of bounds) {
      const right = await visit(browser, page(server, "?result=" + b64(`${letter}&n&en&${score}`)));
      assert.equal(right.shown.letter, letter, `${score} finds`);
      // any other letter for that score is not a result the game made
      const other = letter === "N" ? "F" : "N";
      const wrong = await visit(browser, page(server, "?result=" + b64(`${other}&n&en&${score}`)));
      assert.equal(wrong.shown.letter, null, `${other} for ${score} finds`);
      assert.match(wrong.shown.message, /do not match/, `${other} for ${score} finds`);
    }
  });

  await t.test("reads the Base64 as messengers pass it on", async () => {
    // "~~~" encodes with '+' and "???" with '/'; a length of 1 mod 3 ends in "=="
    const arg = "A&~~~???xy&en&90";
    const raw = b64(arg);
    assert.match(raw, /\+/);
    assert.match(raw, /\//);
    assert.match(raw, /==$/);
    for (const query of ["?result=" + raw, "?result=" + raw.replace(/\+/g, " "),
      "?result=" + encodeURIComponent(raw), "?utm=1&result=" + raw + "&x=2"]) {
      const {shown, problems} = await visit(browser, page(server, query));
      assert.deepEqual(problems, [], query);
      assert.equal(shown.name, "NAME: ~~~???xy", query);
    }
  });

  await t.test("says what is wrong with a link the game did not make, and runs nothing", async () => {
    const script = "<script>window.planted=1</script>";
    const img = '<img src=x onerror="window.planted=1">';
    const cases = [
      // query, message, raw text shown (null: none)
      ["", /no result/, null],
      ["?result=", /no result/, null],
      ["?other=QSZhJmVuJjg3", /no result/, null],
      ["?result=!!!notbase64", /damaged/, null],
      ["?result=QSZh%ZZ", /damaged/, null],
      ["?result=QQ=QQ==", /damaged/, null],
      ["?result=" + b64("hello there"), /damaged/, "hello there"],
      ["?result=" + b64("A&x&en"), /damaged/, "A&x&en"],
      ["?result=" + Buffer.from([0x41, 0x26, 0xff, 0xfe, 0x26, 0x65, 0x6e, 0x26, 0x38, 0x37]).toString("base64"), /damaged/, null],
      ["?result=" + b64("P&cheat&en&3"), /do not match/, "P&cheat&en&3"],
      ["?result=" + b64("P&cheat&en&104"), /do not match/, "P&cheat&en&104"],
      ["?result=" + b64("A&x&en&-1"), /do not match/, "A&x&en&-1"],
      ["?result=" + b64("A&x&en&087"), /do not match/, "A&x&en&087"],
      ["?result=" + b64(`A&${script}&en&` + script), /do not match/, `A&${script}&en&` + script],
      ["?result=" + b64("A".repeat(20 * 1024)), /too long/, null],
      ["?result=" + "%41".repeat(12 * 1024), /too long/, null],
    ];
    for (const [query, message, raw] of cases) {
      const label = query.slice(0, 60);
      const {shown, problems} = await visit(browser, page(server, query));
      assert.deepEqual(problems, [], label);
      assert.match(shown.message, message, label);
      assert.equal(shown.raw, raw, label);
      assert.equal(shown.letter, null, label);
      assert.equal(shown.elements, 0, label);
      assert.equal(shown.planted, false, label);
    }
    // 100 kB is past what web servers take in a request line: refused before the page is reached.
    const huge = await visit(browser, page(server, "?result=" + b64("A".repeat(100 * 1024))));
    assert.equal(huge.status, 414);
    // A hostile name in an otherwise good result is shown as the text it is.
    for (const name of [script, img, "<b>bold</b>", "\u202Eevil", "x".repeat(2000)]) {
      const {shown, problems} = await visit(browser, page(server, "?result=" + b64(`B&${name}&en&80`)));
      assert.deepEqual(problems, [], name.slice(0, 40));
      assert.equal(shown.name, "NAME: " + name, name.slice(0, 40));
      assert.equal(shown.elements, 0, name.slice(0, 40));
      assert.equal(shown.planted, false, name.slice(0, 40));
    }
  });
});
