// The listing's layout on the screen, and deleting by pattern.
#include "services/files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>

#include "host/headless/headless_host.hpp"
#include "tests/support/errors.hpp"
#include "tests/support/screen_text.hpp"
#include "tests/support/temp_directory.hpp"

namespace pixboard {
namespace {

using testing::errorOf;

using testing::TempDirectory;

// The text of one screen row read back from the glyphs, trailing blanks dropped; '#' marks a
// cell that shows no glyph exactly.
std::string rowText(const Screen& screen, int row) {
  // Rows and columns count from 1, as the screen's own text position does.
  std::string text;
  for (int column = 1; column <= textColumns; ++column) {
    const char shown = testing::characterAt(screen.framebuffer(), row, column);
    text += shown == '\0' ? '#' : shown;
  }
  // On a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole text is
  // erased and the result is "".
  return text.erase(text.find_last_not_of(' ') + 1);
}

class FilesTest : public ::testing::Test {
 protected:
  // The body runs once the members below exist, so the host can be given the screen's framebuffer
  // and the key sink.
  FilesTest() {
    host.attach(screen.framebuffer(), keys);
    screen.setGraphicsMode();
  }

  void touchFiles(std::initializer_list<const char*> names) {
    // Names reach the host exactly as written, without capitalising, which lets a test plant names
    // the listing has to skip.
    for (const char* name : names) {
      folder.writeFile(name, " 1 ");
    }
  }
  // C: is the test's folder.
  static std::string directoryLine() { return "C:\\"; }
  void expectFreeSpaceLine(int row) const {
    // The amount differs from machine to machine, so only the form is checked. regex_match must
    // cover the whole row, so stray text on it fails the test.
    EXPECT_TRUE(std::regex_match(rowText(screen, row), std::regex(" [0-9]+ Bytes free")))
        << rowText(screen, row);
  }

  // The members depend on this order, since they are built from top to bottom: the screen takes
  // the host, the channel takes the folder's drive, and files takes both screen and channel. They
  // are destroyed in reverse.
  struct NoKeys : KeySink {
    void keyTyped(KeyEvent) override {}
  } keys;
  TempDirectory folder;
  HeadlessHost host{HeadlessOptions{}};
  Screen screen{host};
  FileChannel channel{folder.drive()};
  Files files{screen, channel};
};

TEST_F(FilesTest, NoMatchRaisesAfterTheDirectoryLine) {
  touchFiles({"CAT.PIC"});
  // The directory line is printed before the search fails, so the error leaves it on row 1 with
  // the cursor at the start of row 2, and no free-space line follows.
  EXPECT_EQ(errorOf([&] { files.listFiles("*.DRW"); }), 53);
  EXPECT_EQ(rowText(screen, 1), directoryLine());
  EXPECT_EQ(rowText(screen, 2), "");
  EXPECT_EQ(screen.textRow(), 2);
  EXPECT_EQ(screen.textColumn(), 1);
}

TEST_F(FilesTest, NoMatchCanListNothingAndGoOn) {
  files.listFiles("*.DRW", NoMatch::listNothing);
  EXPECT_EQ(rowText(screen, 1), directoryLine());
  EXPECT_EQ(rowText(screen, 2), "");
  expectFreeSpaceLine(3);
  EXPECT_EQ(screen.textRow(), 4);
}

TEST_F(FilesTest, FourMatchesFillOneLineAndLeaveAnEmptyOne) {
  // The files are made out of order, so the expected row also proves that the listing sorts by
  // name.
  touchFiles({"D.DRW", "ABCDEFGH.DRW", "B.DRW", "C.DRW", "E.PIC"});
  files.listFiles("*.drw");
  EXPECT_EQ(rowText(screen, 1), directoryLine());
  // An entry takes 18 columns: the base padded to 8, the dot and extension in 4, and 6 more that
  // are blank for a file. The fourth entry completes the row, and the closing line break then
  // leaves row 3 empty.
  EXPECT_EQ(rowText(screen, 2),
            "ABCDEFGH.DRW      B       .DRW      C       .DRW      D       .DRW");
  EXPECT_EQ(rowText(screen, 3), "");
  expectFreeSpaceLine(4);
  EXPECT_EQ(screen.textRow(), 5);
  EXPECT_EQ(screen.textColumn(), 1);
}

TEST_F(FilesTest, FifthMatchBeginsTheNextLine) {
  touchFiles({"A.DRW", "B.DRW", "C.DRW", "D.DRW", "E.DRW"});
  files.listFiles("*.DRW");
  EXPECT_EQ(rowText(screen, 2),
            "A       .DRW      B       .DRW      C       .DRW      D       .DRW");
  // A row that is not full is closed by that same line break, so free space follows directly on
  // row 4 with no empty row between.
  EXPECT_EQ(rowText(screen, 3), "E       .DRW");
  expectFreeSpaceLine(4);
}

TEST_F(FilesTest, ListsOnlyCapitalisedShortNamesAndMarksFolders) {
  // Only NOTES can be listed. The others fail by lower case, a base of 11 letters, an empty base
  // and an extension of four letters.
  touchFiles({"NOTES", "lower.drw", "TOOLONGNAME.DRW", ".HIDDEN", "A.DRWX"});
  std::filesystem::create_directory(folder.path() / "SUB");
  std::filesystem::create_directory(folder.path() / "SUB" / "INNER.DIR");
  folder.writeFile("SUB/X.DRW", " 1 ");
  files.listFiles("*.*");
  EXPECT_EQ(rowText(screen, 2), "NOTES             SUB         <DIR>");

  screen.clearScreen();
  files.listFiles("sub\\");  // a folder alone: everything in it
  // The directory line still names the current folder, not the folder being listed.
  EXPECT_EQ(rowText(screen, 1), directoryLine());
  // "<DIR>" uses 5 of the 6 columns after the name, so a folder's entry is as wide as a file's and
  // the columns stay aligned.
  EXPECT_EQ(rowText(screen, 2), "INNER   .DIR<DIR> X       .DRW");
}

TEST_F(FilesTest, InvalidPatternRaisesBeforePrinting) {
  EXPECT_EQ(errorOf([&] { files.listFiles("A,B.DRW"); }), 64);
  EXPECT_EQ(errorOf([&] { files.deleteFile("A.B.DRW"); }), 64);
  // The name is checked before the directory line is printed, unlike a valid pattern without a
  // match, which leaves that line on the screen.
  EXPECT_EQ(rowText(screen, 1), "");
}

TEST_F(FilesTest, DeleteRemovesEveryMatchingFileOnly) {
  touchFiles({"A.DRW", "B.DRW", "C.PIC"});
  // A folder whose name fits the pattern is passed over without an error.
  std::filesystem::create_directory(folder.path() / "D.DRW");
  files.deleteFile("*.drw");
  EXPECT_FALSE(folder.exists("A.DRW"));
  EXPECT_FALSE(folder.exists("B.DRW"));
  EXPECT_TRUE(folder.exists("C.PIC"));
  EXPECT_TRUE(folder.exists("D.DRW"));
  files.deleteFile("c.pic");
  EXPECT_FALSE(folder.exists("C.PIC"));
}

TEST_F(FilesTest, DeleteRefusals) {
  touchFiles({"OPEN.DRW", "RO.DRW"});
  // On a POSIX host, removing a file needs write permission on its folder, not on the file, so
  // error 75 depends on the file's own permissions being looked at.
  std::filesystem::permissions(folder.path() / "RO.DRW", std::filesystem::perms::owner_read);
  EXPECT_EQ(errorOf([&] { files.deleteFile("NONE.DRW"); }), 53);
  EXPECT_EQ(errorOf([&] { files.deleteFile("*.XYZ"); }), 53);
  EXPECT_EQ(errorOf([&] { files.deleteFile("NODIR\\*.DRW"); }), 76);
  EXPECT_EQ(errorOf([&] { files.deleteFile("RO.DRW"); }), 75);
  EXPECT_TRUE(folder.exists("RO.DRW"));

  channel.openFile("OPEN.DRW", FileMode::input);
  // The pattern matches the read-only file as well, yet the open one decides the error: 55, not
  // 75. Files knows of it because it shares this channel.
  EXPECT_EQ(errorOf([&] { files.deleteFile("*.DRW"); }), 55);
  EXPECT_TRUE(folder.exists("OPEN.DRW"));
  channel.closeFile();
}

// The directory line shows the current folder from the drive's root, wherever the drive lies.
TEST_F(FilesTest, DirectoryLineStartsAtTheDrivesRoot) {
  std::filesystem::create_directories(folder.path() / "SUB" / "DEEP");
  touchFiles({"SUB/DEEP/X.DRW"});
  // The pattern names no folder, so the search runs in the process's working directory, which lies
  // on the drive as \SUB\DEEP.
  std::filesystem::current_path(folder.path() / "SUB" / "DEEP");
  files.listFiles("*.DRW");
  EXPECT_EQ(rowText(screen, 1), "C:\\SUB\\DEEP");
  EXPECT_EQ(rowText(screen, 2), "X       .DRW");
}

// The probe of a missing name made no file, so deleting that name (as the load dialog does
// after "FILE NOT FIND") finds nothing to remove and is no error; a link the name is stays.
TEST_F(FilesTest, DeletingTheNameAProbeFoundMissingForgetsIt) {
  // The link's target is relative and does not exist, so opening LINK.DRW also finds the name
  // missing.
  std::filesystem::create_symlink("GONE.DRW", folder.path() / "LINK.DRW");
  for (const char* name : {"NEW.DRW", "LINK.DRW"}) {
    channel.openFile(name, FileMode::readWrite);
    channel.closeFile();
    EXPECT_NO_THROW(files.deleteFile(name)) << name;
    // The first delete uses up the remembered probe, so a second one is an ordinary miss and
    // raises 53.
    EXPECT_EQ(errorOf([&] { files.deleteFile(name); }), 53) << name;
  }
  EXPECT_TRUE(std::filesystem::is_symlink(folder.path() / "LINK.DRW"));
  EXPECT_FALSE(folder.exists("GONE.DRW"));
}

}  // namespace
}  // namespace pixboard
