// The headless run's recording of the speaker, written to its WAV file as the virtual clock
// moves, so that a run of any length costs the same memory.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "host/common/tone_renderer.hpp"
#include "host/common/wav_file.hpp"
#include "host/host.hpp"

namespace pixboard {

// Samples are rendered once the clock has passed them: the program schedules and cuts notes
// only from the present on, so nothing can change them any more, and the file holds exactly
// what rendering the whole timeline at the end would give.
class SpeakerRecorder {
 public:
  // Throws HostOutputError when the file cannot be created.
  SpeakerRecorder(Drive& drive, const std::string& path);

  void schedule(const Tone& tone) { renderer_.schedule(tone); }
  void silenceFrom(double seconds) { renderer_.silenceFrom(seconds); }
  // Renders and writes everything before the moment.
  void advanceTo(double seconds);
  // Ends the recording at the moment or at the end of the last note, whichever is later.
  // Throws HostOutputError when the file could not be written.
  void finish(double seconds);

 private:
  void renderUntil(std::uint64_t renderedSamples);

  ToneRenderer renderer_;
  WavFile file_;
  std::uint64_t rendered_ = 0;  // samples of the renderer so far, its delay included
  std::array<float, 4096> block_{};
  std::array<std::int16_t, 4096> samples_{};
};

}  // namespace pixboard
