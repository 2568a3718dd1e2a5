// The converter run as a process: exit statuses, what goes to which stream, whole outputs only,
// and many files at once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "convert/command_line.hpp"
#include "convert/conversion.hpp"
#include "tests/convert/convert_process.hpp"

namespace pixboard::testing {
namespace {

// Each test lays out files in the fixture's folder, runs the converter there through convert() and
// checks the status and the streams it hands back. File contents and the names() list then show
// what the run did to the folder, so a replaced output or a stray file fails the test. Some tests
// run the converter again on its own output, to see that the drawing comes back byte for byte.
TEST_F(ConvertCommandTest, HelpAndVersionGoToStandardOutput) {
  const ConvertRun help = convert("--help");
  EXPECT_EQ(help.status, ConvertStatus::done);
  // rfind from position 0 can match only at the very start, so this pins the first usage line and
  // leaves the rest of the help text free.
  EXPECT_EQ(
      help.out.rfind("usage: pixboard-convert IN OUT [--scale N] [--block] [--transparent]\n", 0),
      0u);
  EXPECT_EQ(help.err, "");
  const ConvertRun version = convert("--version");
  EXPECT_EQ(version.status, ConvertStatus::done);
  EXPECT_EQ(version.out, std::string("pixboard-convert ") + PIXBOARD_VERSION + "\n");
}

TEST_F(ConvertCommandTest, UsageErrorsExitTwoWithTheUsageText) {
  folder.writeFile("A.DRW", drawing);
  // The empty string runs the converter with no arguments at all. Scales 0 and 65 lie just outside
  // the accepted 1 to 64, and 2x must not be read as 2.
  const char* usageErrors[] = {"",
                               "A.DRW",
                               "A.DRW B.DRW",
                               "A.DRW a.gif",
                               "A.DRW a.png extra.png",
                               "A.DRW a.png --scale 0",
                               "A.DRW a.png --scale 65",
                               "A.DRW a.png --scale 2x",
                               "A.DRW a.png --scale",
                               "A.DRW a.png --frame",
                               "--to gif A.DRW",
                               "--to png"};
  for (const char* arguments : usageErrors) {
    SCOPED_TRACE(arguments);
    const ConvertRun run = convert(arguments);
    EXPECT_EQ(run.status, ConvertStatus::usageError);
    // The newline before "usage" means some text must come first on a line of its own; a usage
    // text alone would not match.
    EXPECT_NE(run.err.find("\nusage: pixboard-convert IN OUT"), std::string::npos);
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(names(), std::vector<std::string>{"A.DRW"});
}

TEST_F(ConvertCommandTest, AFileFailureExitsOneWithOneLineNamingTheFile) {
  // Only two integers, 43 and 31, where a drawing needs 401.
  folder.writeFile("SHORT.DRW", " 43  31 ");
  const ConvertRun run = convert("SHORT.DRW short.png");
  EXPECT_EQ(run.status, ConvertStatus::fileFailed);
  EXPECT_EQ(run.err,
            "pixboard-convert: SHORT.DRW: Input past end of file (error 62): it holds fewer than "
            "401 integers\n");
  EXPECT_EQ(convert("MISSING.png M.DRW").err,
            "pixboard-convert: MISSING.png: No such file or directory\n");
}

TEST_F(ConvertCommandTest, AFailedConversionLeavesTheOldOutputAndNoTemporaryFile) {
  // Both outputs hold old text before the failing runs, so a conversion that opened its output
  // before it had read its input would be caught.
  folder.writeFile("A.DRW", drawing);
  folder.writeFile("a.png", "the old picture");
  folder.writeFile("B.DRW", "the old drawing");
  folder.writeFile("bad.png", "not a png");
  folder.writeFile("BAD.DRW", " 1 ");
  EXPECT_EQ(convert("BAD.DRW a.png").status, ConvertStatus::fileFailed);
  EXPECT_EQ(convert("bad.png B.DRW").status, ConvertStatus::fileFailed);
  // A read-only output is refused, not replaced.
  folder.writeFile("LOCKED.DRW", "locked");
  ::chmod("LOCKED.DRW", 0444);
  folder.writeFile("locked.png", "locked");
  ::chmod("locked.png", 0444);
  EXPECT_EQ(convert("a.png LOCKED.DRW").status, ConvertStatus::fileFailed);
  EXPECT_EQ(convert("A.DRW locked.png").status, ConvertStatus::fileFailed);
  EXPECT_EQ(folder.readFile("a.png"), "the old picture");
  EXPECT_EQ(folder.readFile("B.DRW"), "the old drawing");
  EXPECT_EQ(folder.readFile("LOCKED.DRW"), "locked");
  EXPECT_EQ(folder.readFile("locked.png"), "locked");
  // The list is exact, so a temporary file left by any of the failed runs above would show here.
  EXPECT_EQ(names(), (std::vector<std::string>{"A.DRW", "B.DRW", "BAD.DRW", "LOCKED.DRW", "a.png",
                                               "bad.png", "locked.png"}));

  // A good conversion replaces the old output whole.
  EXPECT_EQ(convert("A.DRW a.png --block").status, ConvertStatus::done);
  // This reads the PNG just written over the old text. The drawing fills all 43 x 31 cells, and
  // --block above keeps the row and column that a plain picture leaves out, so B.DRW can match in
  // full.
  EXPECT_EQ(convert("a.png B.DRW").status, ConvertStatus::done);
  EXPECT_EQ(folder.readFile("B.DRW"), drawing);
}

TEST_F(ConvertCommandTest, ManyFilesAreEachConvertedBesideThemselvesAndFailuresReported) {
  folder.writeFile("A.DRW", drawing);
  folder.writeFile("SHORT.DRW", " 43 ");
  std::filesystem::create_directory("sub");
  folder.writeFile("sub/c.drw", drawing);
  // The good sub/c.drw comes after both failing inputs, so its output proves that the batch went
  // on past them.
  const ConvertRun run = convert("--to png --block A.DRW SHORT.DRW x.png sub/c.drw");
  EXPECT_EQ(run.status, ConvertStatus::fileFailed);
  EXPECT_EQ(run.err,
            "pixboard-convert: SHORT.DRW: Input past end of file (error 62): it holds fewer than "
            "401 integers\n"
            "pixboard-convert: x.png: is not a drawing (.DRW)\n");
  EXPECT_TRUE(folder.exists("A.png"));
  EXPECT_TRUE(folder.exists("sub/c.png"));
  EXPECT_FALSE(folder.exists("SHORT.png"));

  const ConvertRun back = convert("--to drw A.png sub/c.png");
  EXPECT_EQ(back.status, ConvertStatus::done);
  // A lower-case name draws a warning only: the status is still done and the file is written.
  EXPECT_EQ(back.err,
            "pixboard-convert: sub/c.DRW: the editor lists only capitalised 8.3 names, "
            "such as CAT.DRW\n");
  EXPECT_EQ(folder.readFile("A.DRW"), drawing);
  EXPECT_EQ(folder.readFile("sub/c.DRW"), drawing);
}

}  // namespace
}  // namespace pixboard::testing
