/*
 * Turns a key press into an edit or paste event for a text input. The caret and delete keys are
 * matched first, whatever modifiers are held; the letters count only with Ctrl.
 */
#include "platform/backend/sdl/TextEditKeys.h"

#include <string>

namespace zk {
namespace {

// The input holds one line: what is pasted comes as one.
std::string OneLine(const char* pasted) {
  std::string out;
  for (const char* p = pasted; *p; ++p) {
    // Drops the first half of a CRLF pair, so the pair becomes one space, not two. At the end p[1]
    // is the terminating zero.
    if (*p == '\r' && p[1] == '\n') continue;
    out += (*p == '\n' || *p == '\r' || *p == '\t') ? ' ' : *p;
  }
  return out;
}

InputEvent Edit(TextEdit edit) {
  InputEvent e;
  e.kind = InputEvent::Kind::Edit;
  e.edit = edit;
  return e;
}

}  // namespace

std::optional<InputEvent> TextEditEvent(const SDL_KeyboardEvent& key) {
  switch (key.keysym.sym) {
    case SDLK_LEFT: return Edit(TextEdit::Left);
    case SDLK_RIGHT: return Edit(TextEdit::Right);
    case SDLK_HOME: return Edit(TextEdit::Home);
    case SDLK_END: return Edit(TextEdit::End);
    case SDLK_BACKSPACE: return Edit(TextEdit::DeleteBack);
    case SDLK_DELETE: return Edit(TextEdit::DeleteForward);
    default: break;
  }
  // Held arrows and deletes repeat above, but a held Ctrl+V pastes once.
  if (!(key.keysym.mod & KMOD_CTRL) || key.repeat) return std::nullopt;
  switch (key.keysym.sym) {
    case SDLK_a: return Edit(TextEdit::SelectAll);
    case SDLK_c: return Edit(TextEdit::Copy);
    case SDLK_x: return Edit(TextEdit::Cut);
    case SDLK_v: {
      InputEvent e;
      e.kind = InputEvent::Kind::Text;
      // SDL allocates this copy, so it is freed once its text is taken.
      if (char* pasted = SDL_GetClipboardText()) {
        e.text = OneLine(pasted);
        SDL_free(pasted);
      }
      return e;
    }
    default: return std::nullopt;
  }
}

}  // namespace zk
