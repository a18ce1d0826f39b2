#include "platform/render/Fonts.h"

#include <SDL.h>
#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <cstdlib>

#include "platform/core/Utf8.h"

namespace zk::render {
namespace {

// The colour emoji face has a single bitmap strike of this many pixels per em.
constexpr float kEmojiStrike = 109.0f;

bool IsKana(uint32_t cp) { return (cp >= 0x3040 && cp <= 0x30FF) || (cp >= 0x31F0 && cp <= 0x31FF); }
bool IsHangul(uint32_t cp) {
  return (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x3130 && cp <= 0x318F);
}

uint32_t ScriptOf(uint32_t cp) { return hb_unicode_script(hb_unicode_funcs_get_default(), cp); }

// The Noto family of each script that the faces above lack, by the shaper's script tag. Symbols
// that belong to no script look through the last row's families in turn.
struct ScriptFamilies {
  const char* tag;
  const char* families[3];
};
constexpr ScriptFamilies kScripts[] = {
    {"Arab", {"NotoSansArabic", "NotoNaskhArabic"}},
    {"Hebr", {"NotoSansHebrew"}},
    {"Deva", {"NotoSansDevanagari"}},
    {"Beng", {"NotoSansBengali"}},
    {"Guru", {"NotoSansGurmukhi"}},
    {"Gujr", {"NotoSansGujarati"}},
    {"Orya", {"NotoSansOriya"}},
    {"Taml", {"NotoSansTamil"}},
    {"Telu", {"NotoSansTelugu"}},
    {"Knda", {"NotoSansKannada"}},
    {"Mlym", {"NotoSansMalayalam"}},
    {"Sinh", {"NotoSansSinhala"}},
    {"Armn", {"NotoSansArmenian"}},
    {"Geor", {"NotoSansGeorgian"}},
    {"Ethi", {"NotoSansEthiopic"}},
    {"Khmr", {"NotoSansKhmer"}},
    {"Laoo", {"NotoSansLao"}},
    {"Mymr", {"NotoSansMyanmar"}},
    {"Tibt", {"NotoSerifTibetan"}},
    {"Thaa", {"NotoSansThaana"}},
    {"Syrc", {"NotoSansSyriac"}},
    {"Mong", {"NotoSansMongolian"}},
    {"Cher", {"NotoSansCherokee"}},
    {"Cans", {"NotoSansCanadianAboriginal"}},
    {"Tfng", {"NotoSansTifinagh"}},
    {"Nkoo", {"NotoSansNKo"}},
    {"Adlm", {"NotoSansAdlam"}},
    {"Java", {"NotoSansJavanese"}},
    {"Bali", {"NotoSansBalinese"}},
    {"Sund", {"NotoSansSundanese"}},
    {"Yiii", {"NotoSansYi"}},
    {"Vaii", {"NotoSansVai"}},
    {"Olck", {"NotoSansOlChiki"}},
    {"Copt", {"NotoSansCoptic"}},
    {"Glag", {"NotoSansGlagolitic"}},
    {"Runr", {"NotoSansRunic"}},
    {"Ogam", {"NotoSansOgham"}},
    {"Zyyy", {"NotoSansSymbols", "NotoSansSymbols2", "NotoSansMath"}},
};

uint32_t Tag(const char* t) { return HB_TAG(t[0], t[1], t[2], t[3]); }

// Whether a line needs the bidirectional pass at all: most texts are left to right throughout.
bool AsksRightToLeft(uint32_t cp) {
  FriBidiCharType type = fribidi_get_bidi_type(cp);
  return FRIBIDI_IS_RTL(type) || type == FRIBIDI_TYPE_RLI;
}

// The embedding level of each code point of a line, its direction taken from its first strong
// character.
std::vector<int> Levels(const std::u32string& line) {
  const auto n = static_cast<FriBidiStrIndex>(line.size());
  std::vector<FriBidiChar> chars(line.begin(), line.end());
  std::vector<FriBidiCharType> types(line.size());
  std::vector<FriBidiBracketType> brackets(line.size());
  std::vector<FriBidiLevel> levels(line.size());
  fribidi_get_bidi_types(chars.data(), n, types.data());
  fribidi_get_bracket_types(chars.data(), n, types.data(), brackets.data());
  FriBidiParType direction = FRIBIDI_PAR_ON;
  std::vector<int> out(line.size(), 0);
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction, levels.data()) == 0) return out;
  for (size_t i = 0; i < line.size(); ++i) out[i] = static_cast<unsigned char>(levels[i]);  // 0 to 126
  return out;
}

// The text tells which CJK face suits it: kana mean Japanese, Hangul means Korean.
Face HanFaceOf(std::string_view text, Face han) {
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = utf8::Next(text, i);
    if (IsKana(cp)) return Face::CjkJp;
    if (IsHangul(cp)) han = Face::CjkKr;
  }
  return han;
}

// Levels only where a character asks for them: left-to-right text skips the pass.
std::vector<int> LevelsIfRightToLeft(std::string_view text) {
  std::u32string cps;
  bool rtl = false;
  for (size_t i = 0; i < text.size();) {
    cps.push_back(utf8::Next(text, i));
    rtl = rtl || AsksRightToLeft(cps.back());
  }
  return rtl ? Levels(cps) : std::vector<int>{};
}

// A fallback face's run names its script to the shaper; symbols of no script leave it to the shaper.
uint32_t FallbackTag(uint32_t script) { return script == HB_SCRIPT_COMMON ? 0u : script; }

}  // namespace

std::vector<size_t> VisualOrder(const std::vector<Run>& runs) {
  std::vector<size_t> order(runs.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  int highest = 0, lowestOdd = 1 << 30;
  for (const Run& r : runs) {
    highest = std::max(highest, r.level);
    if (r.Rtl()) lowestOdd = std::min(lowestOdd, r.level);
  }
  // From the highest level down to the lowest odd one, every stretch at that level or above turns round.
  for (int level = highest; level >= lowestOdd; --level)
    for (size_t i = 0; i < order.size();) {
      if (runs[order[i]].level < level) {
        ++i;
        continue;
      }
      size_t end = i;
      while (end < order.size() && runs[order[end]].level >= level) ++end;
      std::reverse(order.begin() + static_cast<long>(i), order.begin() + static_cast<long>(end));
      i = end;
    }
  return order;
}

bool IsAttached(uint32_t cp) {
  if (cp >= 0x0900) {
    // Every script's vowel signs, points and other marks, past the ranges below.
    hb_unicode_general_category_t c = hb_unicode_general_category(hb_unicode_funcs_get_default(), cp);
    if (c == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK || c == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
        c == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK)
      return true;
  } else if (cp >= 0x0591 && cp <= 0x08FF) {
    // Hebrew and Arabic points.
    hb_unicode_general_category_t c = hb_unicode_general_category(hb_unicode_funcs_get_default(), cp);
    if (c == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK || c == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK) return true;
  }
  return (cp >= 0x0300 && cp <= 0x036F) ||  // Latin and Vietnamese marks
         (cp >= 0x0483 && cp <= 0x0489) ||  // Cyrillic marks
         cp == 0x0E31 || (cp >= 0x0E34 && cp <= 0x0E3A) || (cp >= 0x0E47 && cp <= 0x0E4E) ||  // Thai
         (cp >= 0x1AB0 && cp <= 0x1AFF) || (cp >= 0x1DC0 && cp <= 0x1DFF) || (cp >= 0x20D0 && cp <= 0x20FF) ||
         cp == 0x200C || cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F) ||        // joiners, selectors
         (cp >= 0x1F3FB && cp <= 0x1F3FF) || (cp >= 0xE0020 && cp <= 0xE007F) ||  // skin tones, tags
         (cp >= 0x3099 && cp <= 0x309A);                                          // kana voicing
}

bool BreaksAnywhere(uint32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
         (cp >= 0x20000 && cp <= 0x3FFFF);
}

std::vector<std::filesystem::path> FontSet::DefaultFolders() {
  std::vector<std::filesystem::path> dirs;
  if (const char* env = std::getenv("ZORVIK_FONT_DIR"); env && *env) dirs.emplace_back(env);
  dirs.emplace_back("/usr/share/fonts/truetype/noto");
  dirs.emplace_back("/usr/share/fonts/opentype/noto");
  dirs.emplace_back("/usr/local/share/fonts");
  return dirs;
}

Face FontSet::HanFace(std::string_view language) {
  return language == "Japanese"             ? Face::CjkJp
         : language == "Korean"             ? Face::CjkKr
         : language == "ChineseTraditional" ? Face::CjkTc
                                            : Face::CjkSc;
}

void FontSet::SetLanguage(std::string_view language) {
  hanFace_ = HanFace(language);
  ++order_;
  cjkFirst_ = language == "Japanese" || language == "Korean" || language.starts_with("Chinese");
  thaiFirst_ = language == "Thai";
}

FontSet::FontSet(std::vector<std::filesystem::path> folders) : folders_(std::move(folders)) {
  if (!TTF_WasInit() && TTF_Init() != 0) return;
  auto find = [&](const char* name) -> std::string {
    for (const auto& dir : folders_) {
      std::error_code ec;
      if (std::filesystem::exists(dir / name, ec)) return (dir / name).string();
    }
    return {};
  };
  auto add = [&](Face f, bool bold, const char* name, long index) {
    if (std::string p = find(name); !p.empty()) files_[{static_cast<int>(f), bold}] = {p, index};
  };
  add(Face::Sans, false, "NotoSans-Regular.ttf", 0);
  add(Face::Sans, true, "NotoSans-Bold.ttf", 0);
  add(Face::Thai, false, "NotoSansThai-Regular.ttf", 0);
  add(Face::Thai, true, "NotoSansThai-Bold.ttf", 0);
  const Face cjk[] = {Face::CjkJp, Face::CjkKr, Face::CjkSc, Face::CjkTc};
  for (long i = 0; i < 4; ++i) {
    add(cjk[i], false, "NotoSansCJK-Regular.ttc", i);
    add(cjk[i], true, "NotoSansCJK-Bold.ttc", i);
  }
  add(Face::Emoji, false, "NotoColorEmoji.ttf", 0);
  ready_ = Get(Face::Sans, false, 16) != nullptr;
}

FontSet::~FontSet() {
  for (auto& [key, open] : fonts_)
    if (open.font) TTF_CloseFont(open.font);
  fonts_.clear();
}

const FontSet::File* FontSet::FileOf(Face face, bool bold) const {
  if (face == Face::Emoji) bold = false;
  auto it = files_.find({static_cast<int>(face), bold});
  if (it == files_.end() && bold) it = files_.find({static_cast<int>(face), false});
  return it == files_.end() ? nullptr : &it->second;
}

TTF_Font* FontSet::Get(Face face, bool bold, int pixelSize) {
  const File* file = FileOf(face, bold);
  if (!file) return nullptr;
  // A bitmap face reads its size argument as the index of a strike, and it has only one.
  int size = face == Face::Emoji ? 0 : std::max(pixelSize, 1);
  bool boldFile = face != Face::Emoji && files_.count({static_cast<int>(face), bold}) && bold;
  // A face with no bold file is made bold by the text library, a text at a time; emoji are
  // pictures and have no weight.
  const int style = bold && !boldFile && face != Face::Emoji ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL;
  auto key = std::make_pair(static_cast<int>(face), boldFile);
  auto it = fonts_.find(key);
  if (it == fonts_.end())
    it = fonts_.emplace(key, Open{TTF_OpenFontIndex(file->path.c_str(), size, file->index), size}).first;
  Open& open = it->second;
  if (!open.font) return nullptr;
  // The same glyphs and metrics as the face opened at this size; only its glyph cache goes.
  if (open.size != size && TTF_SetFontSize(open.font, size) == 0) open.size = size;
  if (open.size != size) return nullptr;
  if (TTF_GetFontStyle(open.font) != style) TTF_SetFontStyle(open.font, style);
  return open.font;
}

void FontSet::DropEmojiGlyphs() {
  // Setting a size lets the glyph cache go; the one strike stays selected.
  if (auto it = fonts_.find({static_cast<int>(Face::Emoji), false}); it != fonts_.end() && it->second.font)
    TTF_SetFontSize(it->second.font, 0);
}

bool FontSet::Provides(Face face, uint32_t cp) {
  uint64_t key = static_cast<uint64_t>(face) << 32 | cp;
  if (auto it = coverage_.find(key); it != coverage_.end()) return it->second;
  // A face not open yet is asked through its character map, so that a text that only looks past
  // it (an emoji past the CJK faces) does not open it.
  const File* file = FileOf(face, false);
  if (!file) return coverage_[key] = false;
  auto open = fonts_.find({static_cast<int>(face), false});
  if (open == fonts_.end()) {
    auto& map = maps_[static_cast<int>(face)];
    if (!map) map = std::make_unique<FontCoverage>(file->path, file->index);
    if (std::optional<bool> known = map->Has(cp)) return coverage_[key] = *known;
  }
  // An open face is asked at whatever size it is at (which glyphs a face has does not depend on
  // it): a text being laid out keeps its size.
  TTF_Font* font = open != fonts_.end() ? open->second.font : Get(face, false, 16);
  bool has = font && TTF_GlyphIsProvided32(font, cp) != 0;
  coverage_[key] = has;
  return has;
}

bool FontSet::Opened(Face face) const {
  for (const auto& [key, open] : fonts_)
    if (key.first == static_cast<int>(face) && open.font) return true;
  return false;
}

float FontSet::Scale(Face face, int pixelSize) const {
  return face == Face::Emoji ? static_cast<float>(pixelSize) / kEmojiStrike : 1.0f;
}

Face FontSet::PickFace(uint32_t cp, uint32_t next, Face han) {
  // An emoji selector asks for the picture even where a text face has a plain glyph.
  if (next == 0xFE0F && Provides(Face::Emoji, cp)) return Face::Emoji;
  if (thaiFirst_ && Provides(Face::Thai, cp)) return Face::Thai;
  if (cjkFirst_ && Provides(han, cp)) return han;
  if (Provides(Face::Sans, cp)) return Face::Sans;
  if (Provides(Face::Thai, cp)) return Face::Thai;
  if (Provides(han, cp)) return han;
  if (Provides(Face::Emoji, cp)) return Face::Emoji;
  if (std::optional<Face> own = ScriptFace(cp)) return *own;
  return Face::Sans;  // its missing-glyph box tells the reader something is there
}

std::optional<Face> FontSet::ScriptFace(uint32_t cp) {
  uint32_t script = ScriptOf(cp);
  if (script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN) script = HB_SCRIPT_COMMON;
  auto known = byScript_.find(script);
  if (known == byScript_.end()) known = byScript_.emplace(script, NoteScriptFamilies(script)).first;
  if (!known->second) return std::nullopt;
  // A script's families were noted one after another: the first that has the character.
  for (const Fallback& f : fallbacks_)
    if (f.script == FallbackTag(script) && static_cast<int>(f.face) >= static_cast<int>(*known->second) &&
        Provides(f.face, cp))
      return f.face;
  return std::nullopt;
}

std::optional<Face> FontSet::NoteScriptFamilies(uint32_t script) {
  // First need of this script: note the files of its families, open none.
  std::optional<Face> first;
  const uint32_t wanted = script == HB_SCRIPT_COMMON ? Tag("Zyyy") : script;
  for (const ScriptFamilies& s : kScripts) {
    if (Tag(s.tag) != wanted) continue;
    for (const char* family : s.families) {
      if (!family) break;
      std::optional<Face> face = NoteFamily(script, family);
      if (!first) first = face;
    }
  }
  return first;
}

std::optional<Face> FontSet::NoteFamily(uint32_t script, const char* family) {
  std::string regular, bold;
  for (const auto& dir : folders_) {
    std::error_code ec;
    const std::string stem = (dir / family).string();
    if (regular.empty() && std::filesystem::exists(stem + "-Regular.ttf", ec)) regular = stem + "-Regular.ttf";
    if (bold.empty() && std::filesystem::exists(stem + "-Bold.ttf", ec)) bold = stem + "-Bold.ttf";
  }
  if (regular.empty()) return std::nullopt;
  Face face = static_cast<Face>(static_cast<int>(Face::kFirstFallback) + static_cast<int>(fallbacks_.size()));
  files_[{static_cast<int>(face), false}] = {regular, 0};
  if (!bold.empty()) files_[{static_cast<int>(face), true}] = {bold, 0};
  fallbacks_.push_back({FallbackTag(script), face});
  return face;
}

std::vector<Run> FontSet::Split(std::string_view text, std::string_view language) {
  const Face han = HanFaceOf(text, language.empty() ? hanFace_ : HanFace(language));
  const std::vector<int> levels = LevelsIfRightToLeft(text);
  std::vector<Run> runs;
  for (size_t i = 0, n = 0; i < text.size(); ++n) {
    size_t start = i;
    uint32_t cp = utf8::Next(text, i);
    size_t peek = i;
    uint32_t next = i < text.size() ? utf8::Next(text, peek) : 0;
    const int level = n < levels.size() ? levels[n] : 0;
    Face face = JoinsPrevious(runs, cp, level) ? runs.back().face : PickFace(cp, next, han);
    if (runs.empty() || runs.back().face != face || (runs.back().level != level && !IsAttached(cp))) {
      runs.push_back({face, {}, level, 0});
      for (const Fallback& f : fallbacks_)
        if (f.face == face) runs.back().script = f.script;
    }
    runs.back().text.append(text.substr(start, i - start));
  }
  return runs;
}

bool FontSet::JoinsPrevious(const std::vector<Run>& runs, uint32_t cp, int level) {
  if (runs.empty()) return false;
  const Run& last = runs.back();
  // A space stays with the text before it, but not with an emoji: the colour font's space is as
  // wide as its pictures.
  bool joins = IsAttached(cp) || (cp == ' ' && last.face != Face::Emoji && Provides(last.face, cp));
  // After a zero-width joiner the next picture is part of the same emoji.
  if (last.face == Face::Emoji && last.text.ends_with("\u200D")) joins = true;
  return joins && (last.level == level || IsAttached(cp));
}

}  // namespace zk::render
