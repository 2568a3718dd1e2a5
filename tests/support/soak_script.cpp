// Builds the soak session's key script action by action. Each action is typed so that the
// program takes exactly its keys: a key comes 100 ms after the one before, and after anything
// that ends in a redraw (which throws typed-ahead keys away) or in the error trap's sweep, the
// next action waits until the program is back in the editing loop.
#include "tests/support/soak_script.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <random>
#include <string_view>

namespace pixboard::testing {
namespace {

constexpr std::array<std::string_view, 8> movementKeys = {"<Up>",   "<Down>", "<Left>", "<Right>",
                                                          "<Home>", "<End>",  "<PgUp>", "<PgDn>"};
// Keys the editing loop reads and ignores; none of them is y, n, Enter, Space or Esc, so they
// also serve as "another key" for the questions and the help screen.
constexpr std::array<std::string_view, 32> ignoredKeys = {
    "0",    "7",    "9",    "b",     "D",     "e",    "f",     "G",     "i",     "j",    "K",
    "m",    "o",    "r",    "T",     "u",     "v",    "w",     "-",     "=",     ";",    ".",
    "<lt>", "<F1>", "<F5>", "<F12>", "<Tab>", "<BS>", "<Ins>", "<Del>", "<A-x>", "<C-b>"};
constexpr std::array<std::string_view, 6> colourKeys = {"z", "Z", "x", "X", "[", "]"};
constexpr std::array<std::string_view, 3> helpExitKeys = {"<Enter>", "<Space>", "<Esc>"};
// Names typed in the dialogs; spaces before a name are dropped by the line input.
constexpr std::array<std::string_view, 12> drawingNames = {"pic1", "PIC1", "Pic2",  "  art",
                                                           "x",    "seed", "CRLF",  "short",
                                                           "big",  "wide", "empty", "nothing"};
// Names the file services refuse (64, or 76 for a folder that does not exist).
constexpr std::array<std::string_view, 5> refusedNames = {"a.b", "a+b", "x/y", "*", "a?"};

constexpr int trapSweepWaitMs = 400;  // the sweep lasts 5 x 56.64 ms less one tone's tail
constexpr int afterRedrawWaitMs = 300;
constexpr int afterHelpWaitMs = 1500;  // the help screen reads one key per 0.2 s pause

std::string hostName(std::string_view typed) {
  std::string name;
  for (char c : typed) {
    if (c != ' ') {
      name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  return name + ".DRW";
}

class Generator {
 public:
  Generator(std::uint64_t seed, const DrawingFiles& files) : random_(seed), files_(files) {}

  SoakScript make(std::size_t keys) {
    while (script_.keyCount < keys) {
      randomAction();
    }
    begin("end");
    key("q");
    key("y");
    finish(false);
    return std::move(script_);
  }

 private:
  std::size_t below(std::size_t n) { return random_() % n; }
  bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }
  template <std::size_t n>
  std::string_view pick(const std::array<std::string_view, n>& keys) {
    return keys[below(n)];
  }

  void begin(std::string description) {
    if (settleMs_ > 0) {
      script_.text += "<wait " + std::to_string(settleMs_) + ">";
      settleMs_ = 0;
    }
    action_ = SoakAction{};
    action_.description = std::move(description);
    action_.firstKey = script_.keyCount;
  }

  void key(std::string_view name) {
    script_.text += name;
    ++script_.keyCount;
    ++action_.keyCount;
    action_.description += ' ';
    action_.description += name;
  }

  void typeText(std::string_view text) {
    for (char c : text) {
      key(c == ' ' ? std::string_view("<Space>") : std::string_view(&c, 1));
    }
  }

  // The key that answers the error trap, after its sweep has played.
  void trapKey() {
    script_.text += "<wait " + std::to_string(trapSweepWaitMs) + ">";
    key(pick(ignoredKeys));
    action_.description += " (trap)";
  }

  void finish(bool paintsOverSprite) {
    action_.paintsOverSprite = paintsOverSprite;
    for (std::size_t i = 0; i < action_.keyCount; ++i) {
      script_.actionOfKey.push_back(static_cast<std::uint32_t>(script_.actions.size()));
    }
    script_.actions.push_back(std::move(action_));
  }

  void changeFile(const std::string& name, std::optional<DrawingKind> kind) {
    if (kind) {
      files_[name] = *kind;
    } else {
      files_.erase(name);
    }
    action_.fileChanges.emplace_back(name, kind);
  }

  // Asks with the command key, answers other keys now and then (the question comes again),
  // then yes or no.
  bool question(std::string_view commandKey, int yesPercent) {
    key(commandKey);
    for (std::size_t i = below(4) == 0 ? below(3) + 1 : 0; i > 0; --i) {
      key(pick(ignoredKeys));
    }
    const bool yes = chance(yesPercent);
    key(yes ? (chance(50) ? "y" : "Y") : (chance(50) ? "n" : "N"));
    return yes;
  }

  // A name the dialog turns away before looking at any file: nothing, more than 8
  // characters, or a comma (the line input's "Redo from start").
  void turnedAwayName() {
    switch (below(3)) {
      case 0:
        break;
      case 1:
        typeText(std::string(9 + below(4), 'k'));
        break;
      default:
        typeText("a,b");
        break;
    }
    key("<Enter>");
  }

  // What one name typed at a dialog's prompt did.
  enum class NameTyped { askedAgain, endedTheDialog, drawing };
  // The odds of the names a dialog's prompt is given, out of 100 and cumulative: turned away,
  // "q", refused; the rest are drawing names.
  struct NameOdds {
    std::size_t turnedAway, quit, refused;
  };

  // Types one name at the prompt, chosen by `choice` (0..99) against the odds. A drawing name
  // is left in `name` as the host names it.
  NameTyped typeName(std::size_t choice, NameOdds odds, std::string& name) {
    if (choice < odds.turnedAway) {
      turnedAwayName();
      return NameTyped::askedAgain;
    }
    if (choice < odds.quit) {
      typeText(chance(50) ? "q" : "Q");
      key("<Enter>");
      return NameTyped::endedTheDialog;
    }
    if (choice < odds.refused) {
      typeText(pick(refusedNames));
      key("<Enter>");
      trapKey();
      return NameTyped::endedTheDialog;
    }
    const std::string_view typed = pick(drawingNames);
    name = hostName(typed);
    typeText(typed);
    key("<Enter>");
    return NameTyped::drawing;
  }

  void saveDialog() {
    for (int attempt = 0;; ++attempt) {
      std::string name;
      const NameTyped typed = typeName(attempt >= 3 ? 99 : below(100), {12, 18, 24}, name);
      if (typed == NameTyped::askedAgain) {
        continue;
      }
      if (typed == NameTyped::endedTheDialog) {
        return;
      }
      const auto file = files_.find(name);
      if (file != files_.end() && file->second != DrawingKind::empty) {
        // The over-write question: other keys ask it again; no goes back to the name.
        for (std::size_t i = below(3) == 0 ? 1 : 0; i > 0; --i) {
          key(pick(ignoredKeys));
        }
        if (chance(25)) {
          key("n");
          continue;
        }
        key(chance(50) ? "y" : "Y");
      }
      changeFile(name, DrawingKind::picture);
      key(pick(ignoredKeys));  // after "OK!!!"
      return;
    }
  }

  void loadDialog() {
    for (int attempt = 0;; ++attempt) {
      std::string name;
      const NameTyped typed = typeName(attempt >= 4 ? 13 : below(100), {10, 16, 22}, name);
      if (typed == NameTyped::askedAgain) {
        continue;
      }
      if (typed == NameTyped::endedTheDialog) {
        return;
      }
      const auto file = files_.find(name);
      if (file == files_.end() || file->second == DrawingKind::empty) {
        key(pick(ignoredKeys));  // after "FILE NOT FIND"; then the file is gone
        if (file != files_.end()) {
          changeFile(name, std::nullopt);
        }
        continue;
      }
      switch (file->second) {
        case DrawingKind::picture:
          key(pick(ignoredKeys));
          break;
        case DrawingKind::tooShort:
        case DrawingKind::overflow:
        case DrawingKind::tooWide:
          trapKey();
          break;
        case DrawingKind::empty:
          break;
      }
      return;
    }
  }

  void randomAction() {
    const std::size_t roll = below(1000);
    if (roll < 380) {
      begin("move");
      key(pick(movementKeys));
      finish(false);
    } else if (roll < 480) {
      begin("paint");
      key("<Space>");
      finish(false);
    } else if (roll < 560) {
      begin("ignored");
      key(pick(ignoredKeys));
      finish(false);
    } else if (roll < 610) {
      begin("colour");
      key(pick(colourKeys));
      finish(false);
    } else if (roll < 640) {
      begin("auto");
      key(chance(50) ? "a" : "A");
      finish(false);
    } else if (roll < 660) {
      begin("fill");
      key(chance(50) ? "p" : "P");
      snapshotHolds_ = true;
      finish(true);
    } else if (roll < 685) {
      begin("clear");
      const bool yes = question(chance(50) ? "c" : "C", 60);
      snapshotHolds_ = snapshotHolds_ || yes;
      finish(yes);
    } else if (roll < 710) {
      begin("restore");
      const bool yes = question(chance(50) ? "y" : "Y", 60);
      // Restore with nothing captured yet fails with error 5 after blanking the picture.
      const bool fails = yes && !snapshotHolds_;
      if (fails) {
        trapKey();
        snapshotHolds_ = true;
      }
      finish(yes && !fails);
      settleMs_ = fails ? afterRedrawWaitMs : 0;
    } else if (roll < 730) {
      begin("help");
      key(chance(50) ? "h" : "H");
      for (std::size_t i = below(4); i > 0; --i) {
        key(chance(50) ? pick(ignoredKeys) : pick(movementKeys));
      }
      key(pick(helpExitKeys));
      snapshotHolds_ = true;
      finish(false);
      settleMs_ = afterHelpWaitMs;
    } else if (roll < 770) {
      begin("save");
      const bool yes = question(chance(50) ? "s" : "S", 75);
      if (yes) {
        snapshotHolds_ = true;
        saveDialog();
      }
      finish(false);
      settleMs_ = yes ? afterRedrawWaitMs : 0;
    } else if (roll < 810) {
      begin("load");
      const bool yes = question(chance(50) ? "l" : "L", 75);
      if (yes) {
        snapshotHolds_ = true;
        loadDialog();
      }
      finish(false);
      settleMs_ = yes ? afterRedrawWaitMs : 0;
    } else if (roll < 817) {
      begin("new");
      const bool yes = question(chance(50) ? "n" : "N", 50);
      if (yes) {
        snapshotHolds_ = false;
      }
      finish(false);
      settleMs_ = yes ? afterRedrawWaitMs : 0;
    } else if (roll < 830) {
      begin("end?");
      key(chance(50) ? "q" : "Q");
      for (std::size_t i = below(3) == 0 ? 1 : 0; i > 0; --i) {
        key(pick(ignoredKeys));
      }
      key("n");
      finish(false);
    } else if (roll < 900) {
      // Typed ahead: the keys after the first come at the same instant and wait in the
      // keyboard buffer (15 keys), read one per pass.
      begin("typed ahead");
      action_.typedAhead = true;
      const std::size_t count = 2 + below(11);
      for (std::size_t i = 0; i < count; ++i) {
        key(chance(70) ? pick(movementKeys) : (chance(50) ? "<Space>" : pick(ignoredKeys)));
        if (i == 0) {
          script_.text += "<gap 0>";
        }
      }
      script_.text += "<gap 100>";
      finish(false);
    } else {
      // Idle: the cursor blinks, and AUTO mode paints on every pass.
      settleMs_ += static_cast<int>(100 + below(3000));
    }
  }

  std::mt19937_64 random_;
  DrawingFiles files_;
  SoakScript script_;
  SoakAction action_;
  int settleMs_ = 0;
  bool snapshotHolds_ = false;
};

}  // namespace

SoakScript makeSoakScript(std::uint64_t seed, std::size_t keys, const DrawingFiles& files) {
  return Generator(seed, files).make(keys);
}

}  // namespace pixboard::testing
