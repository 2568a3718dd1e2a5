// Name normalisation, the listing's name rules and wildcard matching, and the host error map.
#include "services/file_names.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "host/drives/host_files.hpp"
#include "host/drives/host_folder_drive.hpp"
#include "tests/support/temp_directory.hpp"

namespace pixboard {
namespace {

// Names in the table resolve against this folder. It keeps its lower case while typed folders come
// out in capitals, so "sub\x" gives "/work/dir/SUB".
constexpr std::string_view current = "/work/dir";

// When error is not 0 the test returns before it compares paths, so directory and file are left ""
// in those rows.
struct NameCase {
  std::string_view name;
  Wildcards wildcards;
  std::string directory;  // expected host directory, or "" when an error is expected
  std::string file;       // expected last part
  int error;              // expected error number, 0 for none
};

class NormalizeFileName : public ::testing::TestWithParam<NameCase> {};

TEST_P(NormalizeFileName, GivesTheHostPathOrTheError) {
  const NameCase& c = GetParam();
  if (c.error != 0) {
    // FAIL() records the failure and returns from the test body, so a name accepted by mistake
    // ends here. An exception of another type passes this catch and GoogleTest reports it as a
    // failure.
    try {
      normalizeFileName(c.name, current, c.wildcards);
      FAIL() << "no error for \"" << c.name << "\"";
    } catch (const ServiceError& error) {
      EXPECT_EQ(error.number(), c.error) << c.name;
    }
    return;
  }
  const NormalizedName name = normalizeFileName(c.name, current, c.wildcards);
  EXPECT_EQ(name.hostDirectory(), c.directory) << c.name;
  EXPECT_EQ(name.name, c.file) << c.name;
}

constexpr auto refused = Wildcards::refused;
constexpr auto allowed = Wildcards::allowed;

// The rows pair up to fix the borders between rules. "a:x" is a drive other than C and gives 68,
// while "xa:b" has two characters before the colon and gives 64. The limit of one dot holds for
// folders too: "a.b\c" passes, "a.b.c\d" does not. Wildcards count only in the last part, so
// "s*\x.drw" fails even when they are allowed. A name that ends in a folder, such as "sub\" or
// "..", leaves the last part empty.
INSTANTIATE_TEST_SUITE_P(
    Table, NormalizeFileName,
    ::testing::Values(
        NameCase{"pixboard.ico", refused, "/work/dir", "PIXBOARD.ICO", 0},
        NameCase{"C:cat.drw", refused, "/work/dir", "CAT.DRW", 0},
        NameCase{"c:\\cat.drw", refused, "/", "CAT.DRW", 0},
        NameCase{"/a/b.c", refused, "/A", "B.C", 0},
        NameCase{"sub\\x", refused, "/work/dir/SUB", "X", 0},
        NameCase{"sub/deep\\x", refused, "/work/dir/SUB/DEEP", "X", 0},
        NameCase{"..\\x", refused, "/work", "X", 0}, NameCase{".\\x", refused, "/work/dir", "X", 0},
        NameCase{"\\..\\..\\x", refused, "/", "X", 0},  // nothing lies above the root
        NameCase{"sub\\", allowed, "/work/dir/SUB", "", 0}, NameCase{"..", refused, "/work", "", 0},
        NameCase{"C:", allowed, "/work/dir", "", 0},
        NameCase{"a b.drw", refused, "/work/dir", "A B.DRW", 0},
        NameCase{"*.drw", allowed, "/work/dir", "*.DRW", 0},
        NameCase{"c?t.*", allowed, "/work/dir", "C?T.*", 0}, NameCase{"", allowed, "", "", 52},
        NameCase{"D:x", refused, "", "", 68}, NameCase{"a:x", refused, "", "", 68},
        NameCase{"a.b.drw", refused, "", "", 64}, NameCase{"a,b.drw", refused, "", "", 64},
        NameCase{".drw", refused, "", "", 64}, NameCase{"...", refused, "", "", 64},
        NameCase{"a\"b", refused, "", "", 64}, NameCase{"a+b", refused, "", "", 64},
        NameCase{"a;b", refused, "", "", 64}, NameCase{"a<b", refused, "", "", 64},
        NameCase{"a=b", refused, "", "", 64}, NameCase{"a>b", refused, "", "", 64},
        NameCase{"a[b", refused, "", "", 64}, NameCase{"a]b", refused, "", "", 64},
        NameCase{"a|b", refused, "", "", 64}, NameCase{"xa:b", refused, "", "", 64},
        NameCase{"a\tb", refused, "", "", 64}, NameCase{"a.b\\c", refused, "/work/dir/A.B", "C", 0},
        NameCase{"a.b.c\\d", refused, "", "", 64}, NameCase{"a\\\\b", refused, "", "", 64},
        NameCase{"*.drw", refused, "", "", 64}, NameCase{"cat?.drw", refused, "", "", 64},
        NameCase{"s*\\x.drw", allowed, "", "", 64}));

TEST(HostPath, JoinsDirectoryAndName) {
  // The root already ends in a slash, so the join must not add another: "/" and "X" give "/X", not
  // "//X".
  EXPECT_EQ(normalizeFileName("\\x", current, refused).hostPath(), "/X");
  EXPECT_EQ(normalizeFileName("x", current, refused).hostPath(), "/work/dir/X");
}

// With C: mapped to a folder, the root, ".." and a current directory outside the folder all
// stay inside it.
TEST(DriveMappedToAFolder, NoNameResolvesOutsideIt) {
  testing::TempDirectory folder;
  // The folders are made in capitals because normalising capitalises typed parts, and a
  // case-sensitive host would not find "sub" under "SUB".
  std::filesystem::create_directories(folder.path() / "SUB" / "DEEP");
  const auto drive = driveMappedTo(folder.path().string());
  // The temporary folder may itself be reached through a link; the expected paths are therefore
  // built from the resolved one.
  const std::string root = std::filesystem::canonical(folder.path()).string();
  // The working directory belongs to the whole process, and the drive reads its current folder
  // from it. The relative names below start from /SUB/DEEP.
  std::filesystem::current_path(folder.path() / "SUB" / "DEEP");
  EXPECT_EQ(currentDirectoryOnDrive(*drive), "/SUB/DEEP");
  struct Case {
    const char* name;
    std::string path;
  };
  // Going up stops at the drive's root, and surplus ".." parts have no effect. From /SUB/DEEP,
  // "..\..\..\..\x" reaches the root after two steps and stays there for the other two. The last
  // case goes to SUB, DEEP, SUB, the root and the root again, which gives "/Y".
  for (const Case& c : {Case{"x", root + "/SUB/DEEP/X"}, Case{"\\x", root + "/X"},
                        Case{"..\\..\\..\\..\\x", root + "/X"}, Case{"C:\\..\\x", root + "/X"},
                        Case{"/../etc/passwd", root + "/ETC/PASSWD"},
                        Case{"..\\deep\\..\\..\\..\\y", root + "/Y"}}) {
    EXPECT_EQ(normalizeFileName(c.name, *drive, refused).hostPath(), c.path) << c.name;
  }
  // A working directory outside the mapped folder has no name on the drive, so it counts as the
  // drive's root and "x" lands directly in the folder.
  std::filesystem::current_path("/");
  EXPECT_EQ(currentDirectoryOnDrive(*drive), "/");
  EXPECT_EQ(normalizeFileName("x", *drive, refused).hostPath(), root + "/X");
  // Mapping to a folder that does not exist gives an empty result rather than an exception, so a
  // caller has to test it before use.
  EXPECT_FALSE(driveMappedTo((folder.path() / "NONE").string()));
}

TEST(DosDirectoryLine, UsesDriveAndBackslashes) {
  EXPECT_EQ(dosDirectoryLine("/"), "C:\\");
  // Only the slashes change here; the lower-case letters of the host path are kept.
  EXPECT_EQ(dosDirectoryLine("/tmp/pixboard-test-ab"), "C:\\tmp\\pixboard-test-ab");
}

TEST(IsDosFileName, AcceptsOnlyCapitalisedEightDotThreeNames) {
  for (const char* name : {"CAT.DRW", "CAT", "ABCDEFGH.DRW", "X.D", "A-1_$.~!#", "A B.DRW"}) {
    EXPECT_TRUE(isDosFileName(name)) << name;
  }
  // These go just past a limit or break one rule: nine characters in the base, four in the
  // extension, a dot with nothing after it, a base of blanks only, a second dot, and bytes outside
  // ASCII. Blanks inside a base are fine, as "A B.DRW" shows above.
  for (const char* name : {"ABCDEFGHI.DRW", "CAT.DRWX", "cat.drw", "Cat.DRW", ".PIXBOARD-x1Ab",
                           "CAT.", ".", "..", "  .DRW", "A+B", "A.B.C", "", "\xC3\x89T\xC3\x89"}) {
    EXPECT_FALSE(isDosFileName(name)) << name;
  }
}

TEST(MatchesPattern, StarAndQuestionMarkWorkWithinBaseAndExtension) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // Base and extension are matched separately, split at the dot. "*" has no extension and so
  // rejects "CAT.DRW", while "*.*" accepts "CAT" because its second star matches an empty
  // extension. A question mark takes exactly one character, so "C?T" does not match "CT".
  for (const Case& c :
       {Case{"*.DRW", "CAT.DRW", true}, Case{"*.DRW", "CAT.DR", false}, Case{"*.DRW", "DRW", false},
        Case{"*.*", "CAT", true}, Case{"*.*", "CAT.DRW", true}, Case{"*", "CAT", true},
        Case{"*", "CAT.DRW", false}, Case{"C?T.DRW", "CAT.DRW", true},
        Case{"C?T.DRW", "CT.DRW", false}, Case{"CAT", "CAT", true}, Case{"*A*.D*", "XAY.DRW", true},
        Case{"*A*.D*", "XBY.DRW", false}, Case{"CAT.DRW", "CAT.DRW", true},
        Case{"CAT.DRW", "COT.DRW", false}}) {
    EXPECT_EQ(matchesPattern(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
  }
}

// A host errno as the host-folder drive reports it and the services number it.
ErrorNumber hostErrorNumber(int hostError, const NormalizedName& name, ErrorNumber otherwise) {
  HostFolderDrive machine;
  // The errno passes through two steps, first to the drive's own kind of failure and then to a
  // service number. The last argument is the number for failures that have none of their own.
  return driveErrorNumber(driveFailureOf(hostError), name, machine, otherwise);
}

TEST(HostErrorNumber, MissingFileOrMissingFolder) {
  testing::TempDirectory folder;
  const std::string here = folder.path().string();
  const NormalizedName inFolder = normalizeFileName("X.DRW", here, refused);
  // Normalising does not require the folder to exist, so this raises nothing. The same ENOENT then
  // has to give two different numbers, and only the state of the name's folder tells them apart.
  const NormalizedName inMissingFolder = normalizeFileName("NONE\\X.DRW", here, refused);
  EXPECT_EQ(hostErrorNumber(ENOENT, inFolder, ErrorNumber::deviceIoError),
            ErrorNumber::fileNotFound);
  EXPECT_EQ(hostErrorNumber(ENOENT, inMissingFolder, ErrorNumber::deviceIoError),
            ErrorNumber::pathNotFound);
}

TEST(HostErrorNumber, MapsTheOtherCodes) {
  const NormalizedName name = normalizeFileName("X", current, refused);
  struct Case {
    int hostError;
    ErrorNumber number;
  };
  // The fallback is diskMediaError, so EIO giving deviceIoError proves that it has its own entry,
  // and EINVAL is the one row that shows the fallback. EACCES and EROFS must stay apart, although
  // both refuse access.
  for (const Case& c :
       {Case{EACCES, ErrorNumber::pathFileAccessError}, Case{EROFS, ErrorNumber::permissionDenied},
        Case{ENOSPC, ErrorNumber::diskFull}, Case{EFBIG, ErrorNumber::diskFull},
        Case{EMFILE, ErrorNumber::tooManyFiles}, Case{ENFILE, ErrorNumber::tooManyFiles},
        Case{EIO, ErrorNumber::deviceIoError}, Case{ENOTDIR, ErrorNumber::pathNotFound},
        Case{EISDIR, ErrorNumber::pathFileAccessError},
        Case{EINVAL, ErrorNumber::diskMediaError}}) {
    EXPECT_EQ(hostErrorNumber(c.hostError, name, ErrorNumber::diskMediaError), c.number)
        << c.hostError;
  }
}

}  // namespace
}  // namespace pixboard
