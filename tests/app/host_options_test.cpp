// The command line: what each accepted form sets, and every form that is a bad option.
#include "app/host_options.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pixboard {
namespace {

// Takes a vector by value so that a case can spell its command line as a braced list. Both tables
// of cases go through here: the accepted forms compare the returned options, the bad ones expect
// the exception to pass out of it.
HostOptions parse(std::vector<std::string_view> arguments) {
  return parseHostOptions(arguments);
}

// Each case starts from default options and applies only the changes it expects, then compares
// whole objects. An option that also changed a field it has no business with therefore fails its
// case, as does one that set nothing.
TEST(HostOptions, AcceptedFormsSetTheirFields) {
  struct Case {
    std::vector<std::string_view> arguments;
    // Every lambda has a type of its own; std::function lets them share one table.
    std::function<void(HostOptions&)> expected;
  };
  const Case cases[] = {
      {{}, [](HostOptions&) {}},
      {{"--scale", "3", "--fullscreen", "--mute"},
       [](HostOptions& o) {
         o.scale = 3;
         o.fullscreen = true;
         o.mute = true;
       }},
      {{"--headless"}, [](HostOptions& o) { o.headless = true; }},
      {{"--keys", "-", "--headless", "--gap", "0"},
       [](HostOptions& o) {
         // Here --keys comes before --headless and is still taken, although --keys without
         // --headless is refused below, so the order of the two does not matter.
         o.headless = true;
         o.keysPath = "-";
         // Zero is the smallest gap taken; -1 is among the bad options.
         o.gapMilliseconds = 0;
       }},
      {{"--headless", "--keys", "k.txt", "--screenshot", "s.png", "--wav", "w.wav", "--clock",
        "23:59:58.75", "--gap", "250"},
       [](HostOptions& o) {
         o.headless = true;
         o.keysPath = "k.txt";
         o.screenshotPath = "s.png";
         o.wavPath = "w.wav";
         // 23 * 360000 + 59 * 6000 + 58 * 100 + 75 = 8639875 hundredths since midnight.
         o.clockStartHundredths = 8639875;
         o.gapMilliseconds = 250;
       }},
      {{"--drive-c", "work", "--mute"},
       [](HostOptions& o) {
         o.driveCPath = "work";
         o.mute = true;
       }},
      {{"--headless", "--drive-c", "/tmp"},
       [](HostOptions& o) {
         o.headless = true;
         o.driveCPath = "/tmp";
       }},
      // Either host records.
      {{"--record", "s.keys", "--mute"},
       [](HostOptions& o) {
         o.recordPath = "s.keys";
         o.mute = true;
       }},
      {{"--no-journal", "--record", "s.keys"},
       [](HostOptions& o) {
         o.noJournal = true;
         o.recordPath = "s.keys";
       }},
      {{"--headless", "--record", "s.keys"},
       [](HostOptions& o) {
         o.headless = true;
         o.recordPath = "s.keys";
       }},
      {{"--headless", "--timelapse", "t.gif", "--timelapse-fps", "50", "--timelapse-scale", "1"},
       [](HostOptions& o) {
         o.headless = true;
         o.timelapsePath = "t.gif";
         // The highest rate taken: 51 is refused below, and so is 0.
         o.timelapseFramesPerSecond = 50;
         o.timelapseScale = 1;
       }},
      {{"--headless", "--clock", "00:00:00"},
       [](HostOptions& o) {
         o.headless = true;
         o.clockStartHundredths = 0;
       }},
      // The drawing to open, for either host; whether the editor can take it is the launch's check.
      {{"--mute", "pics/cat.drw"},
       [](HostOptions& o) {
         o.mute = true;
         o.drawingPath = "pics/cat.drw";
       }},
      {{"A.TXT", "--headless"},
       [](HostOptions& o) {
         o.headless = true;
         o.drawingPath = "A.TXT";
       }},
      // --help and --version answer whatever follows them, but not a bad option before them.
      {{"--help", "--bogus"}, [](HostOptions& o) { o.showHelp = true; }},
      {{"--mute", "--version", "--headless"},
       [](HostOptions& o) {
         // What stood before --version is kept, but the --headless after it is not read: it would
         // have set its field, and --mute with --headless is a bad option.
         o.mute = true;
         o.showVersion = true;
       }},
  };
  for (const Case& c : cases) {
    HostOptions expected;
    c.expected(expected);
    // The label is the first argument only; the case without arguments needs the check, as it has
    // no element 0.
    EXPECT_EQ(parse(c.arguments), expected) << (c.arguments.empty() ? "" : c.arguments[0]);
  }
}

TEST(HostOptions, EverythingElseIsABadOption) {
  // Many entries sit one step from an accepted form: a value just out of range, a missing
  // companion option, or a clock field with too few digits. Where a value is missing, the option
  // that follows must not be swallowed as the value, as in --drive-c --headless.
  const std::vector<std::vector<std::string_view>> cases = {
      {"--bogus"},
      {"A.DRW", "B.DRW"},
      {"-h"},
      {"--scale"},
      {"--scale", "0"},
      {"--scale", "x"},
      {"--scale", "2.5"},
      {"--scale", "-2"},
      {"--headless", "--scale", "2"},
      {"--mute", "--headless"},
      {"--headless", "--no-journal"},
      {"--headless", "--resume"},
      {"--keys", "k.txt"},
      {"--gap", "10"},
      {"--headless", "--keys"},
      {"--drive-c"},
      {"--drive-c", "--headless"},
      {"--record"},
      {"--timelapse", "t.gif"},
      {"--headless", "--timelapse-fps", "10"},
      {"--headless", "--timelapse", "t.gif", "--timelapse-fps", "0"},
      {"--headless", "--timelapse", "t.gif", "--timelapse-fps", "51"},
      {"--headless", "--timelapse", "t.gif", "--timelapse-scale", "33"},
      {"--headless", "--record", "--keys", "k.txt"},
      {"--headless", "--keys", ""},
      {"--headless", "--screenshot", "--wav", "w.wav"},
      {"--headless", "--gap", "-1"},
      {"--headless", "--gap", "+5"},
      {"--headless", "--clock", "24:00:00"},
      {"--headless", "--clock", "12:60:00"},
      {"--headless", "--clock", "12:00:60"},
      {"--headless", "--clock", "12:00"},
      {"--headless", "--clock", "1:00:00"},
      {"--headless", "--clock", "12:00:00.5"},
      {"--headless", "--clock", "12:00:00,50"},
      {"--bogus", "--help"},
      {"-help"},
  };
  for (const auto& arguments : cases) {
    std::string shown;
    for (std::string_view argument : arguments) {
      shown += std::string(argument) + " ";
    }
    // Another exception type fails the case too, and the loop carries on with the remaining ones.
    EXPECT_THROW(parse(arguments), std::invalid_argument) << shown;
  }
}

TEST(HostOptions, HelpHasTheUsageThenALineForEveryOption) {
  const std::string help = hostHelp();
  // Stops the test here if the usage is not at the very start.
  ASSERT_TRUE(help.starts_with(hostUsage()));
  for (std::string_view option :
       {"--scale N", "--fullscreen", "--mute", "--headless", "--keys FILE|-",
        "--screenshot OUT.png", "--wav OUT.wav", "--clock HH:MM:SS[.cc]", "--gap MS",
        "--drive-c DIR", "--record FILE.keys", "--timelapse OUT.gif", "--timelapse-fps N",
        "--timelapse-scale N", "--no-journal", "--resume", "--help", "--version"}) {
    // The line break and two spaces in front tie the match to the start of a line, so
    // --timelapse-scale N cannot pass for --scale N; the two spaces behind require the option's
    // text to end there.
    EXPECT_NE(help.find("\n  " + std::string(option) + "  "), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace pixboard
