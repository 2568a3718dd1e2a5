// Fuzzes the exclusive-or put of image blocks read from files. Input: two bytes of x, two of
// y, one choosing the array (the cursor sprite's 236 words, the snapshot's 401, the logo's 501),
// then the file's bytes, read integer by integer into the array until the file ends. A put
// either raises 5 and leaves the screen as it was, or changes nothing outside its rectangle,
// and a second put restores the screen exactly.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/drives/memory_drive.hpp"
#include "host/headless/headless_host.hpp"
#include "services/error.hpp"
#include "services/file_channel.hpp"
#include "services/image_block.hpp"
#include "services/screen.hpp"
#include "tests/fuzz/fuzz_support.hpp"

using namespace pixboard;

namespace {

constexpr std::array<std::size_t, 3> arrayWords = {236, 401, 501};

std::vector<std::int16_t> readBlock(const std::string& bytes, std::size_t words) {
  const auto drive = std::make_shared<MemoryDrive>();
  drive->addFile("/BLOCK.DRW", bytes);
  std::vector<std::int16_t> array(words, 0);
  FileChannel channel{drive};
  channel.openFile("BLOCK.DRW", FileMode::input);
  try {
    for (std::int16_t& word : array) {
      word = channel.readInteger();
    }
  } catch (const ServiceError&) {
  }
  channel.abandonFile();
  return array;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) {
    return 0;
  }
  // Points a little beyond the screen on every side.
  const int x = (data[0] | data[1] << 8) % 700 - 30;
  const int y = (data[2] | data[3] << 8) % 410 - 30;
  const std::vector<std::int16_t> array =
      readBlock(std::string(reinterpret_cast<const char*>(data + 5), size - 5),
                arrayWords[data[4] % arrayWords.size()]);

  // One screen for the whole run, reset to the same pattern of all 16 colours for each input.
  static HeadlessHost host(HeadlessOptions{});
  static Screen screen(host);
  static const auto pattern = [] {
    std::array<std::uint8_t, screenWidth * screenHeight> pixels{};
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      pixels[i] = static_cast<std::uint8_t>((i * 7 + i / 640) % 16);
    }
    return pixels;
  }();
  screen.setGraphicsMode();
  screen.framebuffer().pixels = pattern;
  const auto& before = pattern;
  const bool puttable = canPutImage({x, y}, array);
  try {
    putImageXor(screen, {x, y}, array);
  } catch (const ServiceError& error) {
    fuzzing::require(error.number() == 5, "the put raised " + std::to_string(error.number()));
    fuzzing::require(!puttable, "a put said to be possible raised 5");
    fuzzing::require(screen.framebuffer().pixels == before, "a refused put drew");
    return 0;
  }
  fuzzing::require(puttable, "a put said to be impossible went ahead");
  const int width = array[0];
  const int height = array[1];
  const auto& after = screen.framebuffer().pixels;
  // Rows above and below the block, and the parts of its rows left and right of it, are kept;
  // inside it every colour stays a colour.
  bool outsideKept = true;
  bool coloursValid = true;
  for (int py = 0; py < screenHeight; ++py) {
    const std::size_t rowStart = static_cast<std::size_t>(py * screenWidth);
    const auto* was = before.data() + rowStart;
    const auto* now = after.data() + rowStart;
    if (py < y || py >= y + height) {
      outsideKept &= std::memcmp(was, now, screenWidth) == 0;
      continue;
    }
    outsideKept &= std::memcmp(was, now, static_cast<std::size_t>(x)) == 0;
    outsideKept &= std::memcmp(was + x + width, now + x + width,
                               static_cast<std::size_t>(screenWidth - x - width)) == 0;
    for (int px = x; px < x + width; ++px) {
      coloursValid &= now[px] < 16;
    }
  }
  fuzzing::require(outsideKept, "the put drew outside its rectangle");
  fuzzing::require(coloursValid, "the put left a colour above 15");
  putImageXor(screen, {x, y}, array);
  fuzzing::require(screen.framebuffer().pixels == before,
                   "a second put did not restore the screen");
  return 0;
}
