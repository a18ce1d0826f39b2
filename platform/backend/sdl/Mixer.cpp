/*
 * Mix adds every playing voice and one-shot into a float buffer, then clamps it to 16 bits. A
 * Cursor reads a clip either from its whole samples or from pieces made ahead. NextPiece finds a
 * cursor that needs a piece, the caller renders it, and Deliver returns it to the cursor with the
 * same ticket, where Mix uses it up. Rendering needs nothing of the mixer's state, so it can
 * happen between the two calls on another thread.
 */
#include "platform/backend/sdl/Mixer.h"

#include <algorithm>
#include <cmath>

namespace zk {
namespace {
// Enough voices for a burst of taps; the oldest gives way.
constexpr size_t kMaxOneShots = 24;
}  // namespace

// The new ticket disowns a piece still being made for the old run, and clearing `asked` lets the
// new run ask at once.
void Mixer::Cursor::Restart(const AudioClip* c, uint64_t newTicket) {
  clip = c;
  position = 0;
  ticket = newTicket;
  ahead.clear();
  nextFrom = 0;
  asked = false;
}

bool Mixer::Cursor::AddInto(float* into, size_t n, float gain, bool loop) {
  return clip->source ? AddMade(into, n, gain, loop) : AddWhole(into, n, gain, loop);
}

// The end is noticed only when another sample is needed: a clip that ends exactly with this buffer
// still returns true. A looping clip must not be empty, as s[0] is read right after the wrap; Mix
// skips empty clips.
bool Mixer::Cursor::AddWhole(float* into, size_t n, float gain, bool loop) {
  const auto& s = clip->samples;
  for (size_t i = 0; i < n; ++i) {
    if (position >= s.size()) {
      if (!loop) return false;
      position = 0;
    }
    into[i] += s[position++] * gain;
  }
  return true;
}

// A piece made for another place (the loop was turned off and on near the end) is of no use.
void Mixer::Cursor::DropStale() {
  while (!ahead.empty() &&
         (ahead.front().from > position || ahead.front().from + ahead.front().samples.size() <= position))
    ahead.pop_front();
}

bool Mixer::Cursor::AddMade(float* into, size_t n, float gain, bool loop) {
  const size_t length = clip->source->Length();
  for (size_t i = 0; i < n;) {
    if (position >= length) {
      if (!loop) return false;
      position = 0;
    }
    DropStale();
    if (ahead.empty()) {
      // With no piece on its way, the next one must start where playing stands. If one is on its
      // way, nextFrom already points past it and must stay.
      if (!asked) nextFrom = position;
      return true;  // waits here for its piece
    }
    const Made& m = ahead.front();
    // For a piece from 8192 and position 8292, `at` is 100 and 8092 samples are left in it; a
    // buffer of 512 takes 512 and stays within the piece.
    const size_t at = position - m.from, take = std::min(n - i, m.samples.size() - at);
    for (size_t k = 0; k < take; ++k) into[i + k] += m.samples[at + k] * gain;
    i += take;
    position += take;
    if (position >= m.from + m.samples.size()) ahead.pop_front();
  }
  return true;
}

// Counted in samples: the short last piece of a loop is not a piece's worth ahead.
bool Mixer::Cursor::FarEnoughAhead() const {
  // Needs at least one piece in `ahead`, which Ask makes sure of. Two full pieces hold 16384
  // samples; once 100 are played, 16284 are left and a third piece is wanted.
  size_t left = 0;
  for (const Made& m : ahead) left += m.samples.size();
  const size_t used = position > ahead.front().from ? position - ahead.front().from : 0;
  return left - std::min(left, used) >= kPiecesAhead * kPieceSamples;
}

std::optional<Mixer::Piece> Mixer::Cursor::Ask(bool loop, bool starved) {
  // One piece at a time for a cursor, and each pass of NextPiece sees only its own kind: those
  // with nothing ahead, or those with something.
  if (!clip || !clip->source || asked || ahead.empty() != starved) return std::nullopt;
  if (!starved && FarEnoughAhead()) return std::nullopt;
  const size_t length = clip->source->Length();
  // A loop of 20000 samples asks for 8192, 8192 and 3616, then begins again at 0.
  if (nextFrom >= length) {
    if (!loop || length == 0) return std::nullopt;
    nextFrom = 0;
  }
  Piece p{ticket, clip->source, nextFrom, std::min(kPieceSamples, length - nextFrom)};
  nextFrom += p.count;
  asked = true;
  return p;
}

void Mixer::Play(SourceId source, const AudioClip* clip, Settings settings) {
  Voice& v = voices_[source];
  Cursor& c = v.cursor;
  // Only a paused voice with the same clip, partway through, resumes. Play on a voice that is
  // already playing starts it over.
  bool resume = !v.playing && c.clip == clip && c.position > 0 && clip && c.position < clip->Length();
  if (!resume) c.Restart(clip, ++lastTicket_);
  v.settings = settings;
  v.playing = clip != nullptr;
}

void Mixer::Stop(SourceId source) {
  if (auto it = voices_.find(source); it != voices_.end()) {
    it->second.playing = false;
    // Rewinding to 0 keeps a later Play from taking this for a pause.
    it->second.cursor.Restart(it->second.cursor.clip, ++lastTicket_);
  }
  std::erase_if(oneShots_, [&](const OneShot& s) { return s.source == source; });
}

void Mixer::Pause(SourceId source) {
  // The cursor keeps its ticket, so a piece under way still arrives and is there on resuming.
  if (auto it = voices_.find(source); it != voices_.end()) it->second.playing = false;
}

// Makes the voice if there is none, so a mute also reaches the one-shots of a source that never
// played a clip.
void Mixer::Change(SourceId source, Settings settings) { voices_[source].settings = settings; }

void Mixer::PlayOneShot(SourceId source, const AudioClip& clip, float volume) {
  // One-shots are kept in the order they started, so the first is the oldest. The clip is held by
  // pointer and must outlive its playing.
  if (oneShots_.size() >= kMaxOneShots) oneShots_.erase(oneShots_.begin());
  OneShot o{source, {}, volume};
  o.cursor.Restart(&clip, ++lastTicket_);
  oneShots_.push_back(std::move(o));
}

bool Mixer::IsPlaying(SourceId source) const {
  auto it = voices_.find(source);
  return it != voices_.end() && it->second.playing;
}

std::optional<Mixer::Piece> Mixer::NextPiece() {
  // Whatever is waiting with nothing to play goes first.
  for (bool starved : {true, false}) {
    for (auto& [id, v] : voices_)
      if (v.playing)
        if (auto p = v.cursor.Ask(v.settings.loop, starved)) return p;
    for (OneShot& o : oneShots_)
      if (auto p = o.cursor.Ask(false, starved)) return p;
  }
  return std::nullopt;
}

void Mixer::Deliver(const Piece& piece, std::vector<int16_t> samples) {
  // Tickets are unique, so at most one cursor takes the piece and the samples are moved once.
  auto take = [&](Cursor& c) {
    if (c.ticket != piece.ticket) return false;
    if (c.asked) c.ahead.push_back({piece.from, std::move(samples)});
    c.asked = false;
    return true;
  };
  for (auto& [id, v] : voices_)
    if (take(v.cursor)) return;
  for (OneShot& o : oneShots_)
    if (take(o.cursor)) return;
}

void Mixer::MakeWantedPieces() {
  // Comes to an end because a cursor stops asking once it is far enough ahead or its clip has no
  // more to make.
  while (std::optional<Piece> p = NextPiece()) {
    std::vector<int16_t> samples(p->count);
    p->source->Render(p->from, p->count, samples.data());
    Deliver(*p, std::move(samples));
  }
}

void Mixer::Mix(int16_t* out, int frames, int channels) {
  // Silence goes in first, so returning early leaves no old sound in the buffer.
  std::fill(out, out + static_cast<size_t>(frames) * static_cast<size_t>(channels), int16_t{0});
  if (!ready_ || frames <= 0) return;
  // Summed as floats, loud voices may pass the 16-bit range on the way and still cancel out.
  scratch_.assign(static_cast<size_t>(frames), 0.0f);
  auto muted = [&](SourceId id) {
    auto it = voices_.find(id);
    return it != voices_.end() && it->second.settings.mute;
  };
  for (auto& [id, v] : voices_) {
    if (!v.playing || !v.cursor.clip) continue;
    if (v.cursor.clip->Length() == 0) {
      v.playing = v.settings.loop;  // nothing to hear; a loop waits for its samples
      continue;
    }
    // A muted source goes on playing unheard, so unmuting finds it where it would be.
    float gain = v.settings.mute ? 0.0f : v.settings.volume;
    v.playing = v.cursor.AddInto(scratch_.data(), scratch_.size(), gain, v.settings.loop);
  }
  for (OneShot& o : oneShots_) {
    float gain = muted(o.source) ? 0.0f : o.volume;
    // The position check ends a one-shot that finished exactly with this buffer, which AddInto
    // alone would report only in the next Mix.
    o.done = !o.cursor.AddInto(scratch_.data(), scratch_.size(), gain, false) ||
             o.cursor.position >= o.cursor.clip->Length();
  }
  std::erase_if(oneShots_, [](const OneShot& o) { return o.done; });
  for (size_t i = 0; i < scratch_.size(); ++i) {
    // A sum of 40000 becomes 32767; a bare cast would wrap it to -25536, a loud crack.
    auto v = static_cast<int16_t>(std::clamp(std::lround(scratch_[i]), -32768L, 32767L));
    for (int c = 0; c < channels; ++c) out[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = v;
  }
}

}  // namespace zk
