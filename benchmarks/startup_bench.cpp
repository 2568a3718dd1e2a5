// Start-up to the first frame, timed from outside: the whole process of `pixboard --headless`
// with a key script that ends at once (start, read the sprites, draw the editing screen, end).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>

#include "tests/support/temp_directory.hpp"

extern char** environ;

namespace pixboard {
namespace {

void BM_StartupToFirstFrameHeadless(benchmark::State& state) {
  setenv("PIXBOARD_ASSETS", PIXBOARD_ASSET_DIRECTORY, 0);
  testing::TempDirectory folder;
  folder.installSpriteFiles();
  // Q and y: the program ends on its first keys, 0.1 and 0.2 s of virtual time in.
  folder.writeFile("keys.txt", "qy");
  char program[] = PIXBOARD_EXE;
  char headless[] = "--headless";
  char keys[] = "--keys";
  char keyFile[] = "keys.txt";
  char* arguments[] = {program, headless, keys, keyFile, nullptr};
  for (auto _ : state) {
    pid_t child = 0;
    if (posix_spawn(&child, program, nullptr, nullptr, arguments, environ) != 0) {
      state.SkipWithError("cannot start pixboard");
      return;
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("pixboard did not end with status 0");
      return;
    }
  }
}
BENCHMARK(BM_StartupToFirstFrameHeadless)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pixboard
