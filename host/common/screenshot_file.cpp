// Screenshot files: encoded in memory, written whole under a hidden name, then linked under the
// first free name, so that no file is ever replaced and a failure leaves nothing.
#include "host/common/screenshot_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <stdexcept>

#include "host/common/png_writer.hpp"

namespace pixboard {
namespace {

// More shots than this in one second means something else is taking the names.
constexpr int mostTakesInASecond = 1000;

[[noreturn]] void failed(int failure) {
  throw std::runtime_error(std::strerror(failure));
}

// The bytes in a new hidden file of the folder, synced; returns its path.
std::string hiddenCopy(const std::string& folder, std::span<const std::uint8_t> bytes) {
  std::string path = folder + "/.pixboard-shot-XXXXXX";
  const int descriptor = ::mkostemp(path.data(), O_CLOEXEC);
  if (descriptor < 0) {
    failed(errno);
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  int failure = ::fchmod(descriptor, 0666 & ~mask) == 0 ? 0 : errno;
  for (std::size_t written = 0; failure == 0 && written < bytes.size();) {
    const ssize_t count = ::write(descriptor, bytes.data() + written, bytes.size() - written);
    if (count < 0 && errno != EINTR) {
      failure = errno;
    } else if (count > 0) {
      written += static_cast<std::size_t>(count);
    }
  }
  if (failure == 0 && ::fsync(descriptor) != 0) {
    failure = errno;
  }
  if (::close(descriptor) != 0 && failure == 0) {
    failure = errno;
  }
  if (failure != 0) {
    ::unlink(path.c_str());
    failed(failure);
  }
  return path;
}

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
  const std::vector<std::uint8_t> png =
      indexedPng(screenWidth, screenHeight, framebuffer.pixels, false, PngPalette::allSixteen,
                 PngPixels::screenShaped);
  const std::string hidden = hiddenCopy(folder, png);
  for (int take = 1; take <= mostTakesInASecond; ++take) {
    const std::string name = screenshotFileName(localTime, take);
    // link() refuses an existing name, so a file taken in the meantime is never replaced.
    if (::link(hidden.c_str(), (folder + "/" + name).c_str()) == 0) {
      ::unlink(hidden.c_str());
      return name;
    }
    if (errno != EEXIST) {
      const int failure = errno;
      ::unlink(hidden.c_str());
      failed(failure);
    }
  }
  ::unlink(hidden.c_str());
  throw std::runtime_error("too many screenshots in one second");
}

}  // namespace pixboard
