// A long random session in the headless host: after every pass of the editing loop the cursor
// and the grid are checked, the program is checked to have taken exactly the keys of the
// actions so far, and the drawing files are checked against what those actions did to them.
//
// PIXBOARD_SOAK_KEYS sets the number of keys (20,000 unless set; CI's sanitizer run uses
// 100,000), PIXBOARD_SOAK_SEED the seed.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>

#include "host/headless/key_script.hpp"
#include "tests/support/drawing_fixtures.hpp"
#include "tests/support/grid_check.hpp"
#include "tests/support/key_script_events.hpp"
#include "tests/support/session.hpp"
#include "tests/support/soak_script.hpp"
#include "tests/support/temp_directory.hpp"

namespace pixboard::testing {
namespace {

constexpr std::size_t defaultKeys = 20000;
constexpr std::uint64_t defaultSeed = 1;
constexpr std::size_t reportedFaults = 12;
constexpr std::size_t passesBetweenFileChecks = 1000;

std::uint64_t fromEnvironment(const char* name, std::uint64_t otherwise) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : otherwise;
}

struct Fixture {
  std::string name;
  DrawingKind kind;
  std::uint32_t seed;
};

const Fixture fixtures[] = {
    {"SEED.DRW", DrawingKind::picture, 2},   {"CRLF.DRW", DrawingKind::picture, 3},
    {"SHORT.DRW", DrawingKind::tooShort, 4}, {"BIG.DRW", DrawingKind::overflow, 5},
    {"WIDE.DRW", DrawingKind::tooWide, 6},   {"EMPTY.DRW", DrawingKind::empty, 7},
};

// Follows the session pass by pass. Which action the program has reached follows from the
// keys typed so far and whether one still waits in the keyboard buffer.
class Observer {
 public:
  Observer(const SoakScript& script, Session& session, const TempDirectory& directory)
      : script_(script), session_(session), directory_(directory) {
    for (const ScriptEvent& event : parseKeyScript(script.text, HeadlessOptions{}.gapSeconds)) {
      if (event.kind == ScriptEvent::Kind::key) {
        keySeconds_.push_back(event.atSeconds);
      }
    }
    for (const Fixture& fixture : fixtures) {
      files_[fixture.name] = fixture.kind;
      original_[fixture.name] = drawingFileBytes(fixture.kind, fixture.seed);
    }
  }

  void pass(const Program& program) {
    ++passes_;
    const std::string cursor = cursorFault(program.state);
    if (!cursor.empty()) {
      fault(cursor);
    }
    const CellCensus census =
        censusOfCells(program.services.screen.framebuffer().pixels, sprite(program));
    const std::string corrupt = corruptCellsFault(census);
    if (!corrupt.empty()) {
      fault(corrupt);
    }

    const std::size_t typed = keysTyped();
    const bool keyWaiting = program.services.keyboard.keyWaiting();
    bool paintedOver = false;
    // In the middle of typed-ahead keys (read one per pass) the action is not known.
    if (!keyWaiting || typed == 0 || !script_.actions[script_.actionOfKey[typed - 1]].typedAhead) {
      const std::ptrdiff_t action = actionEndingAt(typed - (keyWaiting ? 1 : 0));
      if (action < -1) {
        return;
      }
      followFiles(action);
      // Every pass ends with the sprite shown once, at the cursor; only a command that
      // repainted the whole grid leaves it painted over until the next pass shows it again.
      paintedOver =
          action != lastAction_ && action >= 0 && script_.actions[action].paintsOverSprite;
      lastAction_ = action;
    }
    const std::string place =
        spritePlaceFault(census, {program.state.cursor.column, program.state.cursor.row},
                         paintedOver ? CursorShown::no : CursorShown::yes);
    if (!place.empty()) {
      fault(place);
    }
  }

  // Every drawing file the actions so far have left, with the right contents, and no other.
  void checkFiles() {
    std::set<std::string> present;
    for (const auto& entry : std::filesystem::directory_iterator(directory_.path())) {
      const std::string name = entry.path().filename().string();
      if (name != "PIXBOARD.ICO" && name != "PIXBOARD.PRG") {
        present.insert(name);
      }
    }
    for (const auto& [name, kind] : files_) {
      if (!present.erase(name)) {
        fault(name + " is missing");
        continue;
      }
      const std::string bytes = directory_.readFile(name);
      if (written_.contains(name) ? !isSavedPicture(bytes) : bytes != original_[name]) {
        fault(name + " does not hold what it should (" + std::to_string(bytes.size()) + " bytes)");
      }
    }
    for (const std::string& name : present) {
      fault("unexpected file " + name);
    }
  }

  void fault(const std::string& what) {
    if (faults_.size() < reportedFaults) {
      const std::size_t typed = keysTyped();
      std::string near;
      if (typed > 0) {
        const SoakAction& action = script_.actions[script_.actionOfKey[typed - 1]];
        near = " (pass " + std::to_string(passes_) + ", " + std::to_string(typed) +
               " keys typed, last action:" + action.description + ")";
      }
      faults_.push_back(what + near);
    }
    ++faultCount_;
  }

  std::size_t passes() const { return passes_; }
  std::size_t faultCount() const { return faultCount_; }
  const std::vector<std::string>& faults() const { return faults_; }

 private:
  // The cursor sprite the program puts, as it lies over a cell.
  const CellPattern& sprite(const Program& program) {
    if (!spriteKnown_) {
      sprite_ = cellPatternOf(program.images.cursorSprite);
      spriteKnown_ = true;
    }
    return sprite_;
  }

  // The host types each key at its moment on the virtual clock, before the program sees it.
  std::size_t keysTyped() {
    const double now = session_.host.nowSeconds();
    return static_cast<std::size_t>(std::upper_bound(keySeconds_.begin(), keySeconds_.end(), now) -
                                    keySeconds_.begin());
  }

  // The action whose last key is the `read`-th key (-1 before the first); a fault (and -2)
  // when the program stopped reading in the middle of an action.
  std::ptrdiff_t actionEndingAt(std::size_t read) {
    if (read == 0) {
      return -1;
    }
    const std::uint32_t index = script_.actionOfKey[read - 1];
    if (script_.actions[index].endKey() != read) {
      fault("the editing loop runs after " + std::to_string(read) +
            " keys, in the middle of action" + script_.actions[index].description);
      return -2;
    }
    return index;
  }

  void followFiles(std::ptrdiff_t action) {
    bool changed = false;
    for (; followed_ < action; ++followed_) {
      for (const auto& [name, kind] : script_.actions[followed_ + 1].fileChanges) {
        changed = true;
        if (kind) {
          files_[name] = *kind;
          written_.insert(name);
        } else {
          files_.erase(name);
        }
      }
    }
    if (changed || passes_ % passesBetweenFileChecks == 0) {
      checkFiles();
    }
  }

  const SoakScript& script_;
  Session& session_;
  std::vector<double> keySeconds_;
  const TempDirectory& directory_;
  DrawingFiles files_;
  std::map<std::string, std::string> original_;
  std::set<std::string> written_;
  std::ptrdiff_t followed_ = -1;
  std::ptrdiff_t lastAction_ = -1;
  CellPattern sprite_{};
  bool spriteKnown_ = false;
  std::size_t passes_ = 0;
  std::size_t faultCount_ = 0;
  std::vector<std::string> faults_;
};

TEST(Soak, RandomKeysKeepTheCursorTheGridAndTheDrawingFilesSound) {
  const std::size_t keys = fromEnvironment("PIXBOARD_SOAK_KEYS", defaultKeys);
  const std::uint64_t seed = fromEnvironment("PIXBOARD_SOAK_SEED", defaultSeed);
  SpriteFolder directory;
  DrawingFiles files;
  for (const Fixture& fixture : fixtures) {
    directory.writeFile(fixture.name, drawingFileBytes(fixture.kind, fixture.seed));
    files[fixture.name] = fixture.kind;
  }
  const SoakScript script = makeSoakScript(seed, keys, files);

  Session session(script.text);
  Observer observer(script, session, directory);
  session.program.onEditPass = [&observer](const Program& program) { observer.pass(program); };
  const auto start = std::chrono::steady_clock::now();
  const int status = session.run();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  EXPECT_EQ(status, ExitStatus::ended) << "the session should end with Q and y";
  EXPECT_EQ(session.host.keysLeft(), 0u);
  observer.checkFiles();
  for (const std::string& fault : observer.faults()) {
    ADD_FAILURE() << fault;
  }
  EXPECT_EQ(observer.faultCount(), 0u);

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::cout << "soak: " << script.keyCount << " keys, " << script.actions.size() << " actions, "
            << observer.passes() << " passes, " << session.host.nowSeconds()
            << " virtual seconds in " << seconds << " s (" << script.keyCount / seconds
            << " keys/s), peak memory " << usage.ru_maxrss / 1024 << " MiB\n";
  RecordProperty("keysPerSecond", static_cast<int>(script.keyCount / seconds));
  RecordProperty("peakMemoryKiB", static_cast<int>(usage.ru_maxrss));
}

}  // namespace
}  // namespace pixboard::testing
