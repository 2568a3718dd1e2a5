// The three drives give the same answers to the same questions, and the overlay's writes never
// reach the folder below it.
#include "host/drive.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "host/drives/disk_lines.hpp"
#include "host/drives/host_folder_drive.hpp"
#include "host/drives/memory_drive.hpp"
#include "host/drives/overlay_drive.hpp"
#include "host/drives/recording_drive.hpp"
#include "host/drives/replay_drive.hpp"
#include "tests/support/temp_directory.hpp"

namespace pixboard {
namespace {

using testing::TempDirectory;

// A drive holding OLD.DRW (" 1 "), LOCKED.DRW (read-only), the folder SUB and SUB/IN.DRW.
struct Fixture {
  // Tests join every name to this prefix, so one test body serves a folder on the host and a drive
  // in memory alike.
  std::string root;
  DrivePointer drive;
};

using MakeDrive = std::function<Fixture(TempDirectory&)>;

// Makes on disk the files that `memory` adds by hand; the two must stay alike, or the shared tests
// would differ by drive. LOCKED.DRW turns read-only after its bytes are in, as a file of mode 0444
// normally refuses to be opened for writing.
void fillFolder(TempDirectory& folder) {
  folder.writeFile("OLD.DRW", " 1 ");
  folder.writeFile("LOCKED.DRW", " 2 ");
  std::filesystem::permissions(folder.path() / "LOCKED.DRW", std::filesystem::perms{0444});
  std::filesystem::create_directories(folder.path() / "SUB");
  folder.writeFile("SUB/IN.DRW", " 3 ");
}

Fixture hostFolder(TempDirectory& folder) {
  fillFolder(folder);
  auto drive = folder.drive();
  return {drive->root(), drive};
}

Fixture memory(TempDirectory&) {
  auto drive = std::make_shared<MemoryDrive>("/C");
  drive->addFile("/C/OLD.DRW", " 1 ");
  drive->addFile("/C/LOCKED.DRW", " 2 ", true);
  drive->addFile("/C/SUB/IN.DRW", " 3 ");
  return {"/C", drive};
}

// The layer above starts empty, so the first answers come from the filled host folder, and the
// root is that folder's too.
Fixture overlay(TempDirectory& folder) {
  const Fixture below = hostFolder(folder);
  return {below.root, std::make_shared<OverlayDrive>(below.drive)};
}

// Reads until a read succeeds with a count of 0. A failed open is noted as a test failure and
// gives an empty string, since the loop also needs a file.
std::string readAll(Drive& drive, const std::string& path) {
  std::unique_ptr<DriveFile> file;
  EXPECT_EQ(drive.openForReading(path, file), DriveFailure::none) << path;
  std::string bytes;
  std::array<char, 4> block{};  // small, so that a read continues where the last one stopped
  // The count starts at 1 just to enter the loop. The 3 bytes of " 1 " fit in one block, and a
  // further read then reports 0 and ends it.
  for (std::size_t count = 1; file && count > 0;) {
    EXPECT_EQ(file->read(block, count), DriveFailure::none);
    bytes.append(block.data(), count);
  }
  return bytes;
}

// Returns the failure of the opening or of the commit, so a test can expect either; a failing
// write or length is noted here instead. Without `commit` the file is destroyed on return, which
// must leave the old contents in place.
DriveFailure save(Drive& drive, const std::string& path, std::string_view bytes, bool commit) {
  std::unique_ptr<DriveFile> file;
  if (const DriveFailure failure = drive.openForReplacing(path, file);
      failure != DriveFailure::none) {
    return failure;
  }
  std::size_t written = 0;
  EXPECT_EQ(file->write(bytes, written), DriveFailure::none);
  // The length is asked before the commit, so it must already count the bytes just written.
  std::uint64_t length = 0;
  EXPECT_EQ(file->length(length), DriveFailure::none);
  EXPECT_EQ(length, bytes.size());
  return commit ? file->commit() : DriveFailure::none;
}

std::vector<std::string> listed(Drive& drive, const std::string& folder, std::string_view end) {
  std::vector<DriveEntry> entries;
  // The filter sees the bare name, before any mark is added, so the ending "B" finds SUB although
  // it is shown as "SUB/".
  const NameFilter filter{end, [end](std::string_view name) { return name.ends_with(end); }};
  EXPECT_EQ(drive.list(folder, filter, entries), DriveFailure::none);
  std::vector<std::string> names;
  for (const DriveEntry& entry : entries) {
    names.push_back(entry.name + (entry.folder ? "/" : "") + (entry.readOnly ? " ro" : ""));
  }
  std::ranges::sort(names);
  return names;
}

// Each test gets a freshly made drive, so what one saves or removes is not seen by the next. The
// order of the members matters: `fixture` is made from `folder`, and `drive` refers into
// `fixture`. Destroyed in reverse, the fixture lets go of its drive before the folder goes.
class DriveAnswers : public ::testing::TestWithParam<MakeDrive> {
 protected:
  TempDirectory folder;
  Fixture fixture = GetParam()(folder);
  Drive& drive = *fixture.drive;
  std::string at(const std::string& name) const { return fixture.root + "/" + name; }
};

TEST_P(DriveAnswers, OpensOnlyRegularFilesAndProbesWithoutMaking) {
  std::unique_ptr<DriveFile> file;
  EXPECT_EQ(drive.openForReading(at("NONE.DRW"), file), DriveFailure::missing);
  EXPECT_EQ(drive.openForReading(at("SUB"), file), DriveFailure::notRegularFile);
  // A path that goes on through a file is a bad path, unlike a name that is simply not there.
  EXPECT_EQ(drive.openForReading(at("OLD.DRW/X"), file), DriveFailure::badPath);
  EXPECT_EQ(drive.openForProbe(at("SUB"), file), DriveFailure::notRegularFile);
  EXPECT_EQ(drive.openForProbe(at("NONE/X.DRW"), file), DriveFailure::missing);
  // Probing a new name in a folder that exists succeeds but hands over no file, and the name must
  // still be absent afterwards. The same probe in the absent folder NONE fails as missing.
  EXPECT_EQ(drive.openForProbe(at("NEW.DRW"), file), DriveFailure::none);
  EXPECT_FALSE(file);
  EXPECT_FALSE(drive.holds(at("NEW.DRW")));
  EXPECT_EQ(drive.openForProbe(at("LOCKED.DRW"), file), DriveFailure::none);
  std::uint64_t length = 0;
  ASSERT_TRUE(file);
  EXPECT_EQ(file->length(length), DriveFailure::none);
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(readAll(drive, at("SUB/IN.DRW")), " 3 ");
  EXPECT_TRUE(drive.isFolder(at("SUB")));
  EXPECT_FALSE(drive.isFolder(at("OLD.DRW")));
}

TEST_P(DriveAnswers, AReplacementTakesThePlaceOnlyWhenCommitted) {
  const std::string text(70'000, '7');  // more than one read block of the channel
  EXPECT_EQ(save(drive, at("OLD.DRW"), text, false), DriveFailure::none);
  EXPECT_EQ(readAll(drive, at("OLD.DRW")), " 1 ");
  EXPECT_EQ(save(drive, at("OLD.DRW"), text, true), DriveFailure::none);
  EXPECT_EQ(readAll(drive, at("OLD.DRW")), text);
  EXPECT_EQ(save(drive, at("NEW.DRW"), "x", true), DriveFailure::none);
  EXPECT_EQ(readAll(drive, at("NEW.DRW")), "x");
  // `save` passes on the failure of either step, so these lines fix the answer and not whether the
  // opening or the commit gives it. A read-only file and a folder are refused, while an absent
  // parent folder is missing.
  EXPECT_EQ(save(drive, at("LOCKED.DRW"), "x", true), DriveFailure::refused);
  EXPECT_EQ(save(drive, at("SUB"), "x", true), DriveFailure::refused);
  EXPECT_EQ(save(drive, at("NONE/X.DRW"), "x", true), DriveFailure::missing);
  EXPECT_EQ(readAll(drive, at("LOCKED.DRW")), " 2 ");
}

TEST_P(DriveAnswers, ListsWhatTheFilterWantsAndRemovesFiles) {
  // IN.DRW does not appear, as a listing stays in its own folder and does not go down into SUB.
  EXPECT_EQ(listed(drive, fixture.root, ".DRW"),
            (std::vector<std::string>{"LOCKED.DRW ro", "OLD.DRW"}));
  EXPECT_EQ(listed(drive, fixture.root, "B"), (std::vector<std::string>{"SUB/"}));
  EXPECT_EQ(save(drive, at("NEW.DRW"), "x", true), DriveFailure::none);
  EXPECT_EQ(drive.remove(at("OLD.DRW")), DriveFailure::none);
  // For the overlay the file still exists in the folder below, so the removal has to be remembered
  // above for this second one to find nothing.
  EXPECT_EQ(drive.remove(at("OLD.DRW")), DriveFailure::missing);
  EXPECT_FALSE(drive.holds(at("OLD.DRW")));
  EXPECT_EQ(listed(drive, fixture.root, ".DRW"),
            (std::vector<std::string>{"LOCKED.DRW ro", "NEW.DRW"}));
  std::vector<DriveEntry> entries;
  // This filter takes every name, so the failure can come only from the absent folder.
  EXPECT_EQ(drive.list(at("NONE"), {"*", [](std::string_view) { return true; }}, entries),
            DriveFailure::missing);
  std::uint64_t free = 0;
  EXPECT_EQ(drive.freeBytes(fixture.root, free), DriveFailure::none);
  // The amount differs between a real disk and memory, so the shared test asks just that there is
  // some.
  EXPECT_GT(free, 0u);
}

// Runs every DriveAnswers test once for each maker listed; another kind of drive joins by a maker
// that gives the same starting files.
INSTANTIATE_TEST_SUITE_P(Drives, DriveAnswers,
                         ::testing::Values(MakeDrive(hostFolder), MakeDrive(memory),
                                           MakeDrive(overlay)));

// Looks at the same changes from both sides: through the overlay, where they show, and in the
// folder itself, where OLD.DRW and IN.DRW keep their bytes and MADE.DRW never appears.
TEST(OverlayDrive, SavesAndDeletionsStayAboveTheFolder) {
  TempDirectory folder;
  fillFolder(folder);
  const auto below = folder.drive();
  OverlayDrive drive(below);
  const std::string root = below->root();
  EXPECT_EQ(save(drive, root + "/OLD.DRW", "new", true), DriveFailure::none);
  EXPECT_EQ(save(drive, root + "/SUB/MADE.DRW", "made", true), DriveFailure::none);
  EXPECT_EQ(drive.remove(root + "/SUB/IN.DRW"), DriveFailure::none);
  EXPECT_EQ(readAll(drive, root + "/OLD.DRW"), "new");
  EXPECT_EQ(listed(drive, root + "/SUB", ".DRW"), (std::vector<std::string>{"MADE.DRW"}));
  EXPECT_EQ(folder.readFile("OLD.DRW"), " 1 ");
  EXPECT_EQ(folder.readFile("SUB/IN.DRW"), " 3 ");
  EXPECT_EQ(testing::namesIn(folder.path() / "SUB"), (std::vector<std::string>{"IN.DRW"}));
  // The layer above holds the two saved files and nothing for the deleted IN.DRW, so a deletion
  // does not show up as a file there.
  EXPECT_EQ(drive.above().files(),
            (std::map<std::string, std::string>{{root + "/OLD.DRW", "new"},
                                                {root + "/SUB/MADE.DRW", "made"}}));
}

TEST(DiskLines, QuotedBytesReadBackAsTheyWereOnOnePrintableLine) {
  std::string every;
  // The counter is an int because an 8-bit one could never reach 256 to end the loop.
  for (int byte = 0; byte < 256; ++byte) {
    every += static_cast<char>(byte);
  }
  const std::string line = quotedText(every) + " word " + quotedText("MY CAT.DRW");
  // Angle brackets and line ends must be escaped even inside quotes. The blank in MY CAT.DRW must
  // not split it, which is why three tokens are expected and not four.
  EXPECT_EQ(line.find_first_of("<>\r\n"), std::string::npos);
  const std::vector<DiskToken> tokens = diskTokens(line);
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[0].text, every);
  EXPECT_TRUE(tokens[0].quoted);
  EXPECT_EQ(tokens[1].text, "word");
  EXPECT_FALSE(tokens[1].quoted);
  EXPECT_EQ(tokens[2].text, "MY CAT.DRW");
  // Malformed text throws instead of giving a partial result: first a quote that is never closed,
  // then an escape that is not known.
  EXPECT_THROW(diskTokens("\"open"), std::invalid_argument);
  EXPECT_THROW(diskTokens("\"\\q\""), std::invalid_argument);
}

// What a session asks of a drive with faults, recorded and then asked of the replay drive: the
// same answers, failures included, and the saved text kept in memory; one question more departs.
TEST(RecordingAndReplayDrives, TheReplayGivesTheRecordedAnswersAgain) {
  const auto disk = std::make_shared<MemoryDrive>("/C");
  disk->addFile("/C/OLD.DRW", std::string(100, '1'));
  disk->addFile("/C/RO.DRW", " 2 ", true);
  disk->setFreeBytes(4321);
  std::string recording;
  // Asks a fixed list of questions and keeps each answer as text, so two drives are compared by
  // comparing two lists. Both runs must ask the same things in the same order, so nothing in here
  // may depend on which drive it is given.
  const auto ask = [](Drive& drive) {
    std::vector<std::string> answers;
    const auto note = [&answers](DriveFailure failure, const std::string& what = "") {
      answers.push_back(std::string(failureName(failure)) + " " + what);
    };
    answers.push_back(drive.holds("/C/OLD.DRW") ? "held" : "not held");
    answers.push_back(drive.isFolder("/C/NONE") ? "folder" : "no folder");
    answers.push_back(readAll(drive, "/C/OLD.DRW"));
    answers.push_back(readAll(drive, "/C/OLD.DRW"));
    std::unique_ptr<DriveFile> file;
    note(drive.openForReading("/C/NONE.DRW", file));
    note(drive.openForProbe("/C/NEW.DRW", file), file ? "file" : "no file");
    note(drive.openForReplacing("/C/RO.DRW", file));
    std::size_t written = 0;
    note(drive.openForReplacing("/C/SMALL.DRW", file));
    // The write stands in a statement of its own because the order in which arguments are
    // evaluated is unspecified: inside the call to `note`, `written` could be turned into text
    // before the write had set it.
    DriveFailure failure = file->write("ab", written);
    note(failure, std::to_string(written));
    note(file->commit());
    note(drive.openForReplacing("/C/NEW.DRW", file));
    for (const char fill : {'x', 'y'}) {
      failure = file->write(std::string(300, fill), written);
      note(failure, std::to_string(written));
    }
    // Drops NEW.DRW without a commit before the listing, so it must be absent from the saved files
    // at the end.
    file.reset();
    answers.push_back(::testing::PrintToString(listed(drive, "/C", ".DRW")));
    note(drive.remove("/C/OLD.DRW"));
    std::uint64_t free = 0;
    failure = drive.freeBytes("/C", free);
    note(failure, std::to_string(free));
    return answers;
  };
  // The disk takes 500 bytes more. "ab" uses 2 and the 300 of 'x' bring it to 302, so of the 300
  // of 'y' just 198 fit: the "full 198" expected as answer 12, counted from 0.
  disk->fillAfter(500);
  const auto recorder = std::make_shared<RecordingDrive>(
      disk, [&recording](const std::string& line) { recording += line; });
  const std::vector<std::string> live = ask(*recorder);
  EXPECT_EQ(live[12], "full 198") << ::testing::PrintToString(live);

  // The replay is given the recording's text and not the disk, so the full disk and the read-only
  // file can reach it only through the recorded answers. The function's "here" is the place named
  // in the departure message below.
  ReplayDrive replay(recording, [] { return std::string("here"); });
  EXPECT_EQ(ask(replay), live) << recording;
  EXPECT_EQ(replay.savedFiles(), (std::map<std::string, std::string>{{"/C/SMALL.DRW", "ab"}}));
  EXPECT_EQ(replay.root(), "/C");
  // The bytes of OLD.DRW, read twice, are in the recording once.
  EXPECT_EQ(recording.find("<disk bytes 2 "), std::string::npos) << recording;
  // `ask` began with this very question, but its recorded answer has been used; asking again must
  // throw and not repeat it.
  try {
    replay.holds("/C/OLD.DRW");
    ADD_FAILURE() << "no departure";
  } catch (const ReplayDeparture& departure) {
    EXPECT_STREQ(departure.what(),
                 "the replay left its recording here: the recording never answered holds "
                 "\"/C/OLD.DRW\" (give --drive-c DIR to replay on a folder)");
  }
}

}  // namespace
}  // namespace pixboard
