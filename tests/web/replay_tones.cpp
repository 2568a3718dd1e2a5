// For the browser test: replays a recording headless on the disk it carries and prints the tones
// the program scheduled and the moments it silenced the speaker, as the page's replay lists them.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "tests/support/recorded_session.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: pixboard_replay_tones RECORDING.keys\n", stderr);
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  const std::string recording((std::istreambuf_iterator<char>(file)),
                              std::istreambuf_iterator<char>());
  std::map<std::string, std::string> saved;
  const pixboard::testing::SessionView view = pixboard::testing::replayOnItsDisk(recording, saved);
  for (const pixboard::Tone& tone : view.tones) {
    std::printf("tone %.17g %.17g %.17g\n", tone.startSeconds, tone.endSeconds, tone.frequencyHz);
  }
  for (const double seconds : view.silences) {
    std::printf("silence %.17g\n", seconds);
  }
  std::printf("status %d\n", view.status);
  return 0;
}
