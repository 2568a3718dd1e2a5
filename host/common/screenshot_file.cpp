// Screenshot files: encoded in memory, then written whole through a new output file, named in
// one step by the first name of their second that nothing in the folder has.
#include "host/common/screenshot_file.hpp"

#include <cstdio>
#include <stdexcept>

#include "host/common/output_file.hpp"
#include "host/common/png_writer.hpp"

namespace pixboard {
namespace {

// More shots than this in one second means something else is taking the names.
constexpr int mostTakesInASecond = 1000;

}  // namespace

std::string screenshotFileName(const std::tm& localTime, int take) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", localTime.tm_year + 1900,
                localTime.tm_mon + 1, localTime.tm_mday, localTime.tm_hour, localTime.tm_min,
                localTime.tm_sec);
  const std::string suffix = take > 1 ? "-" + std::to_string(take) : "";
  return "PIXBOARD-" + std::string(stamp) + suffix + ".png";
}

std::string writeScreenshotFile(const Framebuffer& framebuffer, Drive& drive,
                                const std::string& folder, const std::tm& localTime) {
  if (!drive.isFolder(folder)) {
    throw std::runtime_error(folder + " is no folder");
  }
  const std::vector<std::uint8_t> png =
      indexedPng(screenWidth, screenHeight, framebuffer.pixels, false, PngPalette::allSixteen,
                 PngPixels::screenShaped);
  // A name taken is skipped, so that an earlier shot is never replaced, nor a file another
  // program makes under the same name in the moment before the commit.
  OutputFile file = OutputFile::newIn(drive, "the screenshot", folder);
  file.write({reinterpret_cast<const char*>(png.data()), png.size()});
  for (int take = 1; take <= mostTakesInASecond; ++take) {
    const std::string name = screenshotFileName(localTime, take);
    if (file.commitNew(name)) {
      return name;
    }
  }
  throw std::runtime_error("too many screenshots in one second");
}

}  // namespace pixboard
