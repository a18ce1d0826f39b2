#pragma once
// The desktop's own mixer: each source's current clip (looping or not) plus overlapping
// one-shots, summed into 16-bit frames. It holds no lock; the audio device's lock guards it.
// A clip with a source is played from pieces made ahead of it (NextPiece, Deliver): a voice whose
// next piece is not there yet waits where it is, unheard, and goes on once it comes.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/audio/Audio.h"

namespace zk {

class Mixer {
 public:
  using SourceId = const void*;
  struct Settings {
    bool loop = false;
    bool mute = false;
    float volume = 1;
  };
  // Samples [from, from + count) of `source`, wanted by the voice or one-shot `ticket` names.
  struct Piece {
    uint64_t ticket = 0;
    std::shared_ptr<const SoundSource> source;
    size_t from = 0, count = 0;
  };
  // About 190 ms a piece, two ahead: far longer than a device's buffer, and small to hold.
  static constexpr size_t kPieceSamples = 8192;
  static constexpr size_t kPiecesAhead = 2;

  // Starts `clip` from its beginning, or resumes it where a pause left it.
  void Play(SourceId source, const AudioClip* clip, Settings settings);
  void Stop(SourceId source);  // the clip and the source's one-shots
  void Pause(SourceId source);
  void Change(SourceId source, Settings settings);  // volume, mute, loop; one-shots keep their volume
  void PlayOneShot(SourceId source, const AudioClip& clip, float volume);

  // Adds the next `frames` frames into `out` (interleaved, `channels` per frame), replacing
  // what was there. The mono clips go to every channel alike.
  void Mix(int16_t* out, int frames, int channels);

  // The next piece to make, if one is wanted; it is asked once, until it is delivered.
  std::optional<Piece> NextPiece();
  // A made piece; one nobody waits for any more (stopped, restarted) is dropped.
  void Deliver(const Piece& piece, std::vector<int16_t> samples);
  // Makes every wanted piece here and now, as a thread that feeds the mixer would.
  void MakeWantedPieces();

  // Until the clips have their samples, nothing plays and nothing moves on.
  void SetReady(bool ready) { ready_ = ready; }
  bool IsPlaying(SourceId source) const;
  size_t OneShotCount() const { return oneShots_.size(); }

 private:
  // Where a clip is being played, and for a clip with a source, what is made of it ahead.
  struct Cursor {
    const AudioClip* clip = nullptr;
    size_t position = 0;
    uint64_t ticket = 0;
    struct Made {
      size_t from;
      std::vector<int16_t> samples;
    };
    std::deque<Made> ahead;
    size_t nextFrom = 0;  // where the next piece to ask for starts
    bool asked = false;
    void Restart(const AudioClip* c, uint64_t newTicket);
    // Adds up to `n` samples at `gain` into `into`, from `position` on; returns false once a clip
    // that does not loop has ended.
    bool AddInto(float* into, size_t n, float gain, bool loop);
    // The piece this cursor should be made next, if it is owed one (`starved`: it has none left).
    std::optional<Piece> Ask(bool loop, bool starved);

   private:
    bool AddWhole(float* into, size_t n, float gain, bool loop);
    bool AddMade(float* into, size_t n, float gain, bool loop);
    void DropStale();
    bool FarEnoughAhead() const;
  };
  struct Voice {
    Cursor cursor;
    bool playing = false;
    Settings settings;
  };
  struct OneShot {
    SourceId source;
    Cursor cursor;
    float volume = 1;
    bool done = false;
  };
  std::unordered_map<SourceId, Voice> voices_;
  std::vector<OneShot> oneShots_;
  std::vector<float> scratch_;
  uint64_t lastTicket_ = 0;
  bool ready_ = true;
};

}  // namespace zk
