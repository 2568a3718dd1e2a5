// Fuzzes key scripts' timing and shot items: the input's bytes choose keys, <shot NAME>, <wait>,
// <gap>, <at MS N> and <stop MS N> items, with good and bad names and numbers, and the harness
// knows from the numbers it chose whether the script is good. A bad one is refused with status
// 2 before anything is written; a good one runs, its clock ends within what its items allow, and
// its shots are the only files written: the plain .png names it gave, in the outputs' current
// folder, each a whole screenshot, all through the drive the run was given.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/drives/forwarding_drive.hpp"
#include "host/drives/memory_drive.hpp"
#include "host/exit_status.hpp"
#include "host/key_script_limits.hpp"
#include "tests/fuzz/fuzz_support.hpp"
#include "tests/support/session.hpp"
#include "tests/support/temp_directory.hpp"

using namespace pixboard;

namespace {

constexpr std::size_t mostItems = 150;
constexpr double startGapSeconds = 0.1;

// Editing keys, the help, a question and its answers, and the end.
constexpr std::string_view keyTable[] = {
    "a", "z", "x", "<Space>", "<Up>", "<Down>",  "<Left>", "<Right>", "<Home>", "<PgDn>",
    "p", "c", "y", "n",       "h",    "<Enter>", "<Esc>",  "A",       "<lt>",   "q"};

// A value in the text of an item, and whether the item takes it.
struct Choice {
  std::string_view text;
  bool good;
};

// The outputs' drive holds these in its current folder: a shot may replace the first, never the
// read-only one or the folder.
constexpr std::string_view outputFolder = "/OUT";
constexpr std::string_view oldShot = "OLD.png";
constexpr std::string_view readOnlyShot = "RO.PNG";
constexpr std::string_view folderShot = "DIR.png";

constexpr Choice goodShotNames[] = {{"a.png", true},   {"SHOT.PNG", true}, {"Two Words.Png", true},
                                    {oldShot, true},   {"x.pNg", true},    {"..png", true},
                                    {"a.b.png", true}, {"~#!.png", true}};
constexpr Choice badShotNames[] = {
    {"../up.png", false}, {"sub/s.png", false},       {"sub\\s.png", false}, {"/abs.png", false},
    {".png", false},      {"s.txt", false},           {"s.png.keys", false}, {"s\x01.png", false},
    {"s\t.png", false},   {"caf\xc3\xa9.png", false}, {readOnlyShot, false}, {folderShot, false}};

// Milliseconds for <wait> and <gap>: mostly short, now and then the longest allowed.
constexpr Choice goodDurations[] = {{"0", true},   {"1", true},   {"10", true},  {"50", true},
                                    {"100", true}, {"250", true}, {"400", true}, {"1000", true}};
constexpr Choice longestDuration = {"3600000", true};
constexpr Choice badDurations[] = {{"3600001", false}, {"-1", false},
                                   {"x", false},       {"", false},
                                   {"1.5", false},     {"99999999999999999999", false},
                                   {"+5", false},      {"1e3", false}};

// How far an <at> or <stop> lands after the latest one before it (or the start).
constexpr long goodSteps[] = {0, 1, 20, 100, 350, 1000, 5000, -200};
constexpr long longestStep = maximumGapMilliseconds;
constexpr long badSteps[] = {maximumGapMilliseconds + 1, 9'000'000'000'000'000};
constexpr Choice goodWaits[] = {{"1", true}, {"2", true},  {"3", true},  {"4", true},
                                {"6", true}, {"10", true}, {"25", true}, {"4000000000", true}};
constexpr Choice badWaits[] = {{"0", false}, {"x", false}, {"-3", false}};

template <std::size_t good, std::size_t bad>
Choice pick(std::uint8_t byte, const Choice (&goods)[good], const Choice (&bads)[bad],
            std::optional<Choice> longest = std::nullopt) {
  if (byte < 200) {
    return goods[byte % good];
  }
  if (byte < 216 && longest) {
    return *longest;
  }
  return bads[byte % bad];
}

// The script the bytes make, and what the harness knows of it.
struct Script {
  std::string text;
  bool good = true;
  std::set<std::string> shots;  // the names of its shots
  double latestSeconds = 0;     // no key, stop or shot of a good script comes later
};

class ScriptBuilder {
 public:
  ScriptBuilder(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  Script build() {
    for (std::size_t items = 0; at_ < size_ && items < mostItems; ++items) {
      addItem(next());
    }
    script_.latestSeconds += 1.0;  // the run ends a second after its last key
    return script_;
  }

 private:
  std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }

  void addItem(std::uint8_t kind) {
    switch (kind % 16) {
      case 9:
      case 10:
        addShot(next());
        return;
      case 11:
      case 12:
        addDuration(kind % 16 == 11 ? "wait" : "gap", next());
        return;
      case 13:
      case 14:
      case 15: {
        const bool stop = kind % 16 == 15 && kind / 16 % 4 == 0;
        const std::uint8_t step = next();
        addRecorded(stop ? "stop" : "at", step, next());
        return;
      }
      default:
        script_.text += keyTable[(kind / 16 * 9 + kind % 16) % std::size(keyTable)];
        script_.latestSeconds += gapSeconds_;
        return;
    }
  }

  void addShot(std::uint8_t byte) {
    const Choice name = pick(byte, goodShotNames, badShotNames);
    script_.text += "<shot " + std::string(name.text) + ">";
    script_.good = script_.good && name.good;
    script_.shots.insert(std::string(name.text));
  }

  void addDuration(std::string_view word, std::uint8_t byte) {
    const Choice duration = pick(byte, goodDurations, badDurations, longestDuration);
    script_.text += "<" + std::string(word) + " " + std::string(duration.text) + ">";
    script_.good = script_.good && duration.good;
    if (!duration.good) {
      return;
    }
    const double seconds = std::stol(std::string(duration.text)) / 1000.0;
    if (word == "wait") {
      script_.latestSeconds += seconds;
    } else {
      gapSeconds_ = seconds;
    }
  }

  void addRecorded(std::string_view word, std::uint8_t stepByte, std::uint8_t waitByte) {
    long step = goodSteps[stepByte % std::size(goodSteps)];
    if (stepByte >= 216) {
      step = badSteps[stepByte % std::size(badSteps)];
    } else if (stepByte >= 200) {
      step = longestStep;
    }
    const long milliseconds = std::max(0L, latestRecorded_ + step);
    const bool stepGood = milliseconds - latestRecorded_ <= maximumGapMilliseconds;
    const Choice wait = pick(waitByte, goodWaits, badWaits);
    script_.text += "<" + std::string(word) + " " + std::to_string(milliseconds) + " " +
                    std::string(wait.text) + ">";
    script_.good = script_.good && stepGood && wait.good;
    if (stepGood && milliseconds > latestRecorded_) {
      script_.latestSeconds += (milliseconds - latestRecorded_) / 1000.0;
      latestRecorded_ = milliseconds;
    }
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
  Script script_;
  double gapSeconds_ = startGapSeconds;
  long latestRecorded_ = 0;
};

// The outputs' drive, which sees every file the run writes: each a pending text committed
// whole, never a file removed.
class WatchedDrive : public ForwardingDrive {
 public:
  explicit WatchedDrive(DrivePointer below) : ForwardingDrive(std::move(below)) {}

  DriveFailure openForReplacing(const std::string& path,
                                std::unique_ptr<DriveFile>& file) override {
    opened.push_back(path);
    return below_->openForReplacing(path, file);
  }
  DriveFailure remove(const std::string& path) override {
    fuzzing::fail("the run removed " + path);
  }

  std::vector<std::string> opened;
};

std::shared_ptr<MemoryDrive> freshOutputs() {
  auto drive = std::make_shared<MemoryDrive>("/");
  drive->setCurrentDirectory(std::string(outputFolder));
  drive->addFile(std::string(outputFolder) + "/" + std::string(oldShot), "old");
  drive->addFile(std::string(outputFolder) + "/" + std::string(readOnlyShot), "kept", true);
  drive->addFolder(std::string(outputFolder) + "/" + std::string(folderShot));
  return drive;
}

std::shared_ptr<MemoryDrive> freshProgramDrive() {
  auto drive = std::make_shared<MemoryDrive>("/C");
  testing::installSpriteFiles(*drive, "/C");
  return drive;
}

// A screenshot as the headless host writes it: a PNG of the 640x350 screen.
bool isScreenshot(const std::string& bytes) {
  using namespace std::string_view_literals;
  constexpr std::string_view start = "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x02\x80\0\0\x01\x5e"sv;
  return std::string_view(bytes).starts_with(start);
}

void checkShots(const MemoryDrive& outputs, const WatchedDrive& watched, const Script& script,
                int status) {
  const std::map<std::string, std::string> before = freshOutputs()->files();
  std::set<std::string> written;
  for (const auto& [path, bytes] : outputs.files()) {
    const auto old = before.find(path);
    if (old != before.end() && old->second == bytes) {
      continue;
    }
    const std::string name = driveNameOf(path);
    fuzzing::require(driveFolderOf(path) == outputFolder && script.shots.contains(name),
                     "the run wrote " + path + "\n" + script.text);
    fuzzing::require(isScreenshot(bytes), path + " is no screenshot\n" + script.text);
    written.insert(name);
  }
  for (const std::string& path : watched.opened) {
    fuzzing::require(
        driveFolderOf(path) == outputFolder && script.shots.contains(driveNameOf(path)),
        "the run opened " + path + "\n" + script.text);
  }
  // A script that ran out took every shot; one the program ended may have left some.
  if (status == ExitStatus::scriptRanOut) {
    fuzzing::require(written == script.shots, "a shot is missing\n" + script.text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("PIXBOARD_ASSETS", PIXBOARD_ASSET_DIRECTORY, 0);
  fuzzing::workingFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Script script = ScriptBuilder(data, size).build();
  const auto outputs = freshOutputs();
  const auto watched = std::make_shared<WatchedDrive>(outputs);
  const auto drive = freshProgramDrive();
  HeadlessOptions options;
  options.gapSeconds = startGapSeconds;
  options.outputDrive = watched;
  options.recordTones = false;
  // As the program's entry maps them: a script or an output it refuses is a bad option.
  std::unique_ptr<testing::Session> session;
  int status = ExitStatus::badOption;
  try {
    session = std::make_unique<testing::Session>(script.text, drive, options);
  } catch (const std::invalid_argument&) {
  } catch (const HostOutputError&) {
  }
  fuzzing::require(
      (session != nullptr) == script.good,
      std::string(script.good ? "a good script was refused\n" : "a bad script was taken\n") +
          script.text);
  if (session) {
    status = session->run();
    fuzzing::require(status == ExitStatus::ended || status == ExitStatus::scriptRanOut,
                     "the run ended with status " + std::to_string(status) + "\n" + script.text);
    fuzzing::require(session->now() <= script.latestSeconds + 1e-6,
                     "the clock ran to " + std::to_string(session->now()) + " s, past " +
                         std::to_string(script.latestSeconds) + " s\n" + script.text);
  } else {
    fuzzing::require(outputs->files() == freshOutputs()->files(),
                     "a refused script wrote a file\n" + script.text);
  }
  checkShots(*outputs, *watched, script, status);
  fuzzing::require(drive->files() == freshProgramDrive()->files(),
                   "the run changed the program's drive\n" + script.text);
  fuzzing::require(std::filesystem::is_empty(fuzzing::workingFolder().path()),
                   "the run wrote in the machine's current folder\n" + script.text);
  return 0;
}
