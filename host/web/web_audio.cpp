// Web Audio output. Host seconds map to the audio clock by an offset taken when the output
// starts and taken again when the two clocks drift apart (a suspended tab stops the audio clock).
#include "host/web/web_audio.hpp"

#include <emscripten.h>

#include <algorithm>

namespace pixboard {
namespace {

// clang-format off
EM_JS(void, webAudioStart, (double nowSeconds), {
  var AudioContextType = window.AudioContext || window.webkitAudioContext;
  if (!AudioContextType) return;
  var audio = Module.pixboardAudio;
  if (!audio) {
    var context = new AudioContextType();
    var gain = context.createGain();
    gain.gain.value = 0.08;
    gain.connect(context.destination);
    audio = Module.pixboardAudio = {context: context, gain: gain,
                                    offset: context.currentTime - nowSeconds, notes: [],
                                    played: 0};
  }
  // Every key may wake a context the browser held; a running one keeps its offset, so that
  // notes already scheduled stay where they are (drift is caught when a note is played).
  if (audio.context.state !== "running") audio.context.resume();
});

EM_JS(void, webAudioPlay, (double startSeconds, double endSeconds, double frequencyHz,
                           double nowSeconds), {
  var audio = Module.pixboardAudio;
  if (!audio) return;
  var context = audio.context;
  if (Math.abs(context.currentTime - (nowSeconds + audio.offset)) > 0.1) {
    audio.offset = context.currentTime - nowSeconds;
  }
  var oscillator = context.createOscillator();
  oscillator.type = "square";
  oscillator.frequency.value = frequencyHz;
  oscillator.connect(audio.gain);
  var note = {oscillator: oscillator, endSeconds: endSeconds};
  audio.played++;
  audio.notes.push(note);
  oscillator.onended = function() {
    oscillator.disconnect();
    audio.notes.splice(audio.notes.indexOf(note), 1);
  };
  oscillator.start(Math.max(context.currentTime, startSeconds + audio.offset));
  oscillator.stop(Math.max(context.currentTime, endSeconds + audio.offset));
});

// A second stop() replaces the first; a stop at or before the start means the note never sounds.
EM_JS(void, webAudioSilenceFrom, (double seconds), {
  var audio = Module.pixboardAudio;
  if (!audio) return;
  var at = Math.max(audio.context.currentTime, seconds + audio.offset);
  audio.notes.forEach(function(note) {
    if (note.endSeconds > seconds) {
      note.endSeconds = seconds;
      note.oscillator.stop(at);
    }
  });
});
// clang-format on

}  // namespace

void WebAudio::start(double nowSeconds) {
  webAudioStart(nowSeconds);
  if (started_) {
    return;
  }
  started_ = true;
  for (const Tone& tone : waiting_) {
    if (tone.endSeconds > nowSeconds) {
      play(tone, nowSeconds);
    }
  }
  waiting_.clear();
}

void WebAudio::schedule(const Tone& tone, double nowSeconds) {
  if (tone.frequencyHz <= 0) {
    return;
  }
  if (!started_) {
    std::erase_if(waiting_, [nowSeconds](const Tone& t) { return t.endSeconds <= nowSeconds; });
    waiting_.push_back(tone);
    return;
  }
  play(tone, nowSeconds);
}

void WebAudio::play(const Tone& tone, double nowSeconds) {
  webAudioPlay(tone.startSeconds, tone.endSeconds, tone.frequencyHz, nowSeconds);
}

void WebAudio::silenceFrom(double seconds) {
  cutTonesFrom(waiting_, seconds);
  if (started_) {
    webAudioSilenceFrom(seconds);
  }
}

}  // namespace pixboard
