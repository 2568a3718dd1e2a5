// Fuzzes recordings: the input chooses how a busy machine strays from the program's deadlines
// (the cost of a clock reading, overshoots, waits that wake for nothing), the time of day at the
// start, and the keys pressed with the time before each (none: pressed together, as type-ahead).
// The session runs on that machine through a recording; the recording replayed headless must
// type the same keys onto the same screens, sound the same tones and silences, end the same way
// and leave the same files.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/drives/memory_drive.hpp"
#include "host/pc_keys.hpp"
#include "host/time_of_day.hpp"
#include "tests/fuzz/fuzz_support.hpp"
#include "tests/support/recorded_session.hpp"

using namespace pixboard;

namespace {

constexpr std::size_t mostPresses = 300;
constexpr std::size_t habitBytes = 8;

// Editing keys, the commands and their answers, names, and keys the program ignores.
const KeyEvent keyTable[] = {
    pc_keys::extendedKey(pc_keys::upScan),
    pc_keys::extendedKey(pc_keys::downScan),
    pc_keys::extendedKey(pc_keys::leftScan),
    pc_keys::extendedKey(pc_keys::rightScan),
    pc_keys::extendedKey(pc_keys::homeScan),
    pc_keys::extendedKey(pc_keys::endScan),
    pc_keys::extendedKey(pc_keys::pageUpScan),
    pc_keys::extendedKey(pc_keys::pageDownScan),
    pc_keys::spaceKey,
    pc_keys::enterKey,
    pc_keys::escKey,
    pc_keys::backspaceKey,
    pc_keys::characterKey('a'),
    pc_keys::characterKey('z'),
    pc_keys::characterKey('x'),
    pc_keys::characterKey('['),
    pc_keys::characterKey(']'),
    pc_keys::characterKey('p'),
    pc_keys::characterKey('c'),
    pc_keys::characterKey('n'),
    pc_keys::characterKey('y'),
    pc_keys::characterKey('Y'),
    pc_keys::characterKey('h'),
    pc_keys::characterKey('s'),
    pc_keys::characterKey('l'),
    pc_keys::characterKey('q'),
    pc_keys::characterKey('b'),
    pc_keys::characterKey('1'),
    pc_keys::controlLetterKey('c'),
    pc_keys::functionKey(1),
    KeyEvent{224, pc_keys::upScan},
    KeyEvent{0, 0},
};

struct Session {
  std::vector<testing::Press> presses;
  testing::MachineHabits habits;
  std::int32_t startHundredths = 0;
  double closeSeconds = 0;
};

Session sessionOf(const std::uint8_t* data, std::size_t size) {
  std::uint8_t habit[habitBytes] = {};
  for (std::size_t i = 0; i < habitBytes && i < size; ++i) {
    habit[i] = data[i];
  }
  Session session;
  session.habits.readingSeconds = habit[0] * 0.00005;
  session.habits.spuriousEvery = habit[1] % 8;
  session.habits.overshootSeconds = {habit[2] * 0.0002, habit[3] * 0.0002, habit[4] * 0.0002};
  // Near midnight as often as not, so that the help screen's pause crosses it.
  const std::int32_t offset = (habit[6] << 8 | habit[7]) * 10;
  session.startHundredths =
      habit[5] % 2 == 0 ? hundredthsPerDay - 1 - offset % 3000 : offset % hundredthsPerDay;
  double atSeconds = 0.3;
  for (std::size_t at = habitBytes; at + 1 < size && session.presses.size() < mostPresses;
       at += 2) {
    const std::uint8_t pause = data[at + 1];
    atSeconds += pause < 128 ? pause * 0.001 : (pause - 127) * 0.02;
    session.presses.push_back(
        {atSeconds, keyTable[data[at] % (sizeof keyTable / sizeof keyTable[0])]});
  }
  session.closeSeconds = atSeconds + 1.5;
  return session;
}

// A fresh drive in memory with the sprite files: C:\ is /C.
std::shared_ptr<MemoryDrive> freshDrive() {
  auto drive = std::make_shared<MemoryDrive>("/C");
  testing::installSpriteFiles(*drive, "/C");
  return drive;
}

// The files a session made or changed on its drive.
std::map<std::string, std::string> savedOn(const MemoryDrive& drive) {
  const std::map<std::string, std::string> before = freshDrive()->files();
  std::map<std::string, std::string> saved;
  for (const auto& [path, bytes] : drive.files()) {
    const auto old = before.find(path);
    if (old == before.end() || old->second != bytes) {
      saved[path] = bytes;
    }
  }
  return saved;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("PIXBOARD_ASSETS", PIXBOARD_ASSET_DIRECTORY, 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Session session = sessionOf(data, size);
  const std::string recordingPath = (fuzzing::workingFolder().path() / "session.keys").string();
  const auto typed = freshDrive();
  testing::BusyMachine machine(session.presses, session.closeSeconds, session.startHundredths,
                               session.habits);
  const testing::SessionView original = testing::recordOn(machine, recordingPath, typed);
  const std::string recording = fuzzing::workingFolder().readFile(recordingPath);

  // The replay answers from the disk the recording carries.
  std::map<std::string, std::string> replaySaved;
  const testing::SessionView replay = testing::replayOnItsDisk(recording, replaySaved);
  const std::optional<std::string> difference =
      testing::firstDifference(original, replay, original.keys.size());
  fuzzing::require(!difference, difference.value_or("") + "\n" + recording);
  fuzzing::require(
      testing::withoutFreeSpace(replay.last) == testing::withoutFreeSpace(original.last),
      "the last screen differs\n" + recording);
  // A closed window ends the replay at its stop; a program that ended ends the same way.
  const bool stopped = recording.find("<stop ") != std::string::npos;
  fuzzing::require(replay.status == (stopped ? ExitStatus::scriptRanOut : original.status),
                   "the replay ended with status " + std::to_string(replay.status));
  fuzzing::require(savedOn(*typed) == replaySaved, "the saved files differ\n" + recording);
  return 0;
}
