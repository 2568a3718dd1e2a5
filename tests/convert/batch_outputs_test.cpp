// The converter's batches: two inputs that would write one output are refused together, and
// the rest of the batch goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "convert/command_line.hpp"
#include "tests/convert/convert_process.hpp"

namespace pixboard::testing {
namespace {

// The fixture's drawing becomes one PNG, copied under three names, so that every input of the
// batches is valid and only the output names can clash. P.DRW starts as "old" and must stay so,
// while Q.DRW must come out equal to the drawing. The second case spells one input in two ways, so
// its clash is not visible from the names as typed.
TEST_F(ConvertCommandTest, TwoInputsOfOneOutputAreBothRefused) {
  folder.writeFile("A.DRW", drawing);
  ASSERT_EQ(convert("A.DRW a.png --block").status, ConvertStatus::done);
  for (const char* name : {"P.png", "P.PNG", "Q.png"}) {
    std::filesystem::copy_file("a.png", name);
  }
  folder.writeFile("P.DRW", "old");
  struct Case {
    const char* arguments;
    const char* message;
  };
  const Case cases[] = {
      {"--to drw P.png Q.png P.PNG",
       "pixboard-convert: P.png and P.PNG would both be written to P.DRW; neither is converted\n"},
      {"--to drw Q.png ./P.png P.png",
       "pixboard-convert: ./P.png and P.png would both be written to ./P.DRW; neither is "
       "converted\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    // Without this, the Q.DRW written by the first case would satisfy the second case's check.
    std::filesystem::remove("Q.DRW");
    const ConvertRun run = convert(c.arguments);
    EXPECT_EQ(run.status, ConvertStatus::fileFailed);
    EXPECT_EQ(run.err, c.message);
    EXPECT_EQ(folder.readFile("P.DRW"), "old");
    EXPECT_EQ(folder.readFile("Q.DRW"), drawing);
  }
}

}  // namespace
}  // namespace pixboard::testing
