// The replay's side of the page: a few flags and lists on the page's Module
// (Module.pixboardReplay), which host/web/replay.js reads and sets.
#include "host/web/web_replay_page.hpp"

#include <emscripten.h>

namespace pixboard {
namespace {

// clang-format off
EM_JS(int, webSessionInterrupted, (), {
  return Module.pixboardReplayAsked || Module.pixboardReplayStopped ? 1 : 0;
});

EM_JS(int, webReplayWaiting, (), {
  return Module.pixboardReplayAsked ? 1 : 0;
});

// Reading the request also clears both flags. A stop left set would make sessionInterrupted()
// true, and WebHost::pump would then end the next session at its first wait.
EM_JS(int, webTakeReplay, (), {
  var asked = Module.pixboardReplayAsked;
  Module.pixboardReplayAsked = false;
  Module.pixboardReplayStopped = false;
  return asked ? 1 : 0;
});

// An unset speed becomes NaN, which fails the comparison as a negative one does, so both give 1.
// Zero passes through and means no pacing.
EM_JS(double, webReplaySpeed, (), {
  var speed = Number(Module.pixboardReplaySpeed);
  return speed >= 0 ? speed : 1;
});

// slice() copies the bytes out of the wasm heap, so the page's copy outlives the string they came
// from. The explicit size keeps zero bytes inside a file.
EM_JS(void, webReplaySaved, (const char* path, const char* bytes, int size), {
  var replay = Module.pixboardReplay;
  if (replay) replay.saved[UTF8ToString(path)] = HEAPU8.slice(bytes, bytes + size);
});

// HEAPF64 is indexed in doubles, hence the shift: address 64 is element 8, and two tones there
// fill elements 8 to 13, cut into triples at i = 0 and 3.
EM_JS(void, webReplayEnded, (const double* tones, int toneCount, const double* silences,
                             int silenceCount, int exitStatus, const char* message), {
  var replay = Module.pixboardReplay;
  if (!replay) return;
  var list = Array.from(HEAPF64.subarray(tones >> 3, (tones >> 3) + toneCount * 3));
  replay.tones = [];
  for (var i = 0; i < list.length; i += 3) replay.tones.push(list.slice(i, i + 3));
  replay.silences = Array.from(HEAPF64.subarray(silences >> 3, (silences >> 3) + silenceCount));
  replay.exitStatus = exitStatus;
  replay.message = UTF8ToString(message);
});
// clang-format on

}  // namespace

bool sessionInterrupted() {
  return webSessionInterrupted() != 0;
}

bool replayWaiting() {
  return webReplayWaiting() != 0;
}

bool takeReplay() {
  return webTakeReplay() != 0;
}

double replaySpeed() {
  return webReplaySpeed();
}

void tellReplayEnded(const std::map<std::string, std::string>& saved,
                     const std::vector<Tone>& tones, const std::vector<double>& silences,
                     int exitStatus, const std::string& message) {
  for (const auto& [path, bytes] : saved) {
    webReplaySaved(path.c_str(), bytes.data(), static_cast<int>(bytes.size()));
  }
  // Three doubles per tone, in the order webReplayEnded slices them; the buffer need only last
  // until that call returns, since the page copies it.
  std::vector<double> flat;
  flat.reserve(tones.size() * 3);
  for (const Tone& tone : tones) {
    flat.insert(flat.end(), {tone.startSeconds, tone.endSeconds, tone.frequencyHz});
  }
  webReplayEnded(flat.data(), static_cast<int>(tones.size()), silences.data(),
                 static_cast<int>(silences.size()), exitStatus, message.c_str());
}

}  // namespace pixboard
