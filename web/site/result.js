// The share link's page: level_result.php?result=BASE64, where BASE64 is the standard Base64 of
// the UTF-8 text level&name&lang&score. Everything shown goes in as text, never as markup.
"use strict";

// The game's grades: the first row whose bound the score is under.
const kGrades = [[4, "N"], [20, "F"], [35, "E"], [50, "D"], [70, "C"], [85, "B"], [95, "A"], [103, "S"], [104, "P"]];
const kLongest = 8192;  // characters of Base64: a name far longer than the game's input takes

function gradeFor(score) {
  for (const [below, letter] of kGrades) if (score < below) return letter;
  return null;
}

// The raw query value: '+' stands for itself in the game's links, though a server or a
// messenger may have made it a space or percent-encoded the rest.
function queryValue(search) {
  for (const part of search.replace(/^\?/, "").split("&")) {
    if (part.startsWith("result=")) return part.slice(7);
  }
  return null;
}

// {level, name, lang, score} or {problem, text?}: what is wrong, and any text to show as it is.
function readResult(search) {
  let value = queryValue(search);
  if (value === null || value === "") return {problem: "missing"};
  if (value.length > kLongest * 3) return {problem: "long"};
  if (value.includes("%")) {
    try {
      value = decodeURIComponent(value);
    } catch (e) {
      return {problem: "damaged"};
    }
  }
  value = value.replace(/ /g, "+");
  if (value.length > kLongest) return {problem: "long"};
  if (!/^[A-Za-z0-9+/]*={0,2}$/.test(value) || value.length % 4 === 1) return {problem: "damaged"};
  let bytes;
  try {
    bytes = Uint8Array.from(atob(value), (c) => c.charCodeAt(0));
  } catch (e) {
    return {problem: "damaged"};
  }
  let text;
  try {
    text = new TextDecoder("utf-8", {fatal: true}).decode(bytes);
  } catch (e) {
    return {problem: "damaged"};
  }
  const parts = text.split("&");
  if (parts.length < 4) return {problem: "damaged", text};
  // A name may hold '&' itself: the first part is the letter, the last two the language and score.
  const level = parts[0];
  const score = parts[parts.length - 1];
  const lang = parts[parts.length - 2];
  const name = parts.slice(1, parts.length - 2).join("&");
  if (!/^(0|[1-9][0-9]{0,2})$/.test(score) || Number(score) > 103 || gradeFor(Number(score)) !== level) {
    return {problem: "forged", text};
  }
  return {level, name, lang, score: Number(score)};
}

const kMessages = {
  missing: "This link carries no result. Play a game and share yours!",
  long: "This result link is far too long to be one the game made.",
  damaged: "This result link is damaged: it cannot be read.",
  forged: "This result does not add up: the grade and the score do not match.",
};
const kPageLang = {kr: "ko", jp: "ja", es: "es"};

function show(result) {
  const texts = typeof zorvikTexts === "object" ? zorvikTexts : {};
  const set = (!result.problem && texts[result.lang]) || texts.en || {};
  const el = (id) => document.getElementById(id);
  const put = (id, text) => {
    el(id).textContent = text;
    el(id).hidden = false;
  };
  if (set.txtStartGame) el("play").textContent = set.txtStartGame;
  if (result.problem) {
    put("message", kMessages[result.problem]);
    if (result.text !== undefined) put("raw", result.text);
    return;
  }
  document.documentElement.lang = kPageLang[result.lang] || "en";
  if (set.txtResultTitle) el("heading").textContent = set.txtResultTitle;
  const panel = el("panel");
  panel.className = "grade-" + result.level;
  panel.hidden = false;
  el("letter").textContent = result.level;
  const title = {P: set.txtP_Title, N: set.txtH_Title}[result.level];
  if (title) put("title", title);
  const comment = set["txt" + (result.level === "N" ? "H" : result.level) + "_Explanation"];
  el("comment").textContent = comment || "";
  put("score", "Score : " + result.score);
  // As the result screen has it: "???" alone for no name, else "NAME: " and the name.
  const line = el("name");
  line.textContent = "";
  if (result.name === "???") {
    line.append("???");
  } else {
    const name = document.createElement("bdi");  // a right-to-left name keeps the line in order
    name.textContent = result.name;
    line.append("NAME: ", name);
  }
  line.hidden = false;
}

if (typeof document !== "undefined") {
  document.addEventListener("DOMContentLoaded", () => show(readResult(window.location.search)));
} else if (typeof module !== "undefined") {
  module.exports = {readResult, gradeFor};
}
