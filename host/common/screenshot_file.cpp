// Screenshot files: encoded in memory, then created whole under a name no file has yet.
#include "host/common/screenshot_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "host/common/atomic_file.hpp"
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

std::string writeScreenshotFile(const Framebuffer& framebuffer, const std::string& folder,
                                const std::tm& localTime) {
  const std::vector<std::uint8_t> png = indexedPng(screenWidth, screenHeight, framebuffer.pixels);
  PendingFile file;
  if (const int failure = file.write(folder + "/" + screenshotFileName(localTime, 1), png);
      failure != 0) {
    throw std::runtime_error(std::strerror(failure));
  }
  for (int take = 1; take <= mostTakesInASecond; ++take) {
    const std::string name = screenshotFileName(localTime, take);
    const int failure = file.create(folder + "/" + name);
    if (failure == 0) {
      return name;
    }
    if (failure != EEXIST) {
      throw std::runtime_error(std::strerror(failure));
    }
  }
  throw std::runtime_error("too many screenshots in one second");
}

}  // namespace pixboard
