#pragma once
// The Noto faces the game's text is set in, picked per code point: Latin, Cyrillic and
// Vietnamese from Noto Sans, then Thai, then the CJK collection, then colour emoji, then the
// face of the character's own script (Arabic, Hebrew, Devanagari...), found when first needed.
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/FontCoverage.h"

namespace zk::render {

// Faces from kFirstFallback on are the scripts' own, numbered as a text first needs them.
enum class Face { Sans, Thai, CjkJp, CjkKr, CjkSc, CjkTc, Emoji, kFirstFallback = 16 };

// One stretch of a line set in one face, at one level of the bidirectional algorithm.
struct Run {
  Face face;
  std::string text;
  int level = 0;        // odd: right to left
  uint32_t script = 0;  // the shaper's script tag for a fallback face's run; 0: left to the shaper
  bool Rtl() const { return level % 2 == 1; }
};

// The order in which a line's runs (in the order of the text) are drawn from left to right.
std::vector<size_t> VisualOrder(const std::vector<Run>& runs);

class FontSet {
 public:
  // Looks for the font files in these folders (the first that holds a file wins).
  explicit FontSet(std::vector<std::filesystem::path> folders = DefaultFolders());
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  static std::vector<std::filesystem::path> DefaultFolders();

  // False when not even the Latin face could be opened; text is then left out.
  bool Ready() const { return ready_; }
  // The language's own face goes first in the chain, and Han characters take its CJK face
  // when the text holds no kana or Hangul to tell. Names as the device reports them.
  void SetLanguage(std::string_view language);
  // Moves whenever the order of the faces changes: what was measured before may measure otherwise.
  uint64_t Order() const { return order_; }

  // The font for a face at a pixel size; null if the face is missing. A face file is opened once
  // and set to each size as it is asked for, so the font is at this size until the face is next
  // asked for at another.
  TTF_Font* Get(Face face, bool bold, int pixelSize);
  // Lets go of the colour emoji face's cached glyphs, 70 KB each; a text drawn later draws them again.
  void DropEmojiGlyphs();
  bool Provides(Face face, uint32_t codePoint);
  // Whether the face has been opened at any size.
  bool Opened(Face face) const;
  // Emoji come in one bitmap size: how much to scale them for `pixelSize` (1 for the others).
  float Scale(Face face, int pixelSize) const;

  // Cuts a line into runs of one face and one direction each; marks and joiners stay with what
  // they modify. `language` (a name as for SetLanguage) says whose Han forms the text takes;
  // empty: the set's. The runs come in the order of the text; VisualOrder gives the drawn one.
  std::vector<Run> Split(std::string_view text, std::string_view language = {});
  // How many scripts' own faces have been found so far (none until a text needs one).
  size_t FallbacksFound() const { return fallbacks_.size(); }

 private:
  struct File {
    std::string path;
    long index = 0;
  };
  const File* FileOf(Face face, bool bold) const;
  Face PickFace(uint32_t cp, uint32_t next, Face han);
  static Face HanFace(std::string_view language);
  // The face of the character's script, found and noted on first need; none if no file has it.
  std::optional<Face> ScriptFace(uint32_t cp);
  // Notes the files of the script's families as faces; the first of them, none if none is there.
  std::optional<Face> NoteScriptFamilies(uint32_t script);
  std::optional<Face> NoteFamily(uint32_t script, const char* family);
  // Whether `cp` goes on in the last run rather than being given a face of its own.
  bool JoinsPrevious(const std::vector<Run>& runs, uint32_t cp, int level);

  std::vector<std::filesystem::path> folders_;
  std::map<std::pair<int, bool>, File> files_;  // (face, bold)
  struct Open {
    TTF_Font* font = nullptr;
    int size = 0;
  };
  // By (face, bold file): one FreeType face and its shaping tables whatever the sizes (each size
  // opened on its own was 100 KB or more).
  std::map<std::pair<int, bool>, Open> fonts_;
  std::unordered_map<uint64_t, bool> coverage_;
  std::map<int, std::unique_ptr<FontCoverage>> maps_;  // by face
  struct Fallback {
    uint32_t script;  // the shaper's tag
    Face face;
  };
  std::vector<Fallback> fallbacks_;
  std::unordered_map<uint32_t, std::optional<Face>> byScript_;  // scripts looked for, found or not
  Face hanFace_ = Face::CjkSc;
  uint64_t order_ = 0;
  bool thaiFirst_ = false;
  bool cjkFirst_ = false;
  bool ready_ = false;
};

// Marks, joiners and variation selectors: they belong to the character before them.
bool IsAttached(uint32_t cp);
// Scripts written without spaces, where a line may break between any two characters.
bool BreaksAnywhere(uint32_t cp);

}  // namespace zk::render
