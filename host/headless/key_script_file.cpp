// Reads the key script of a headless run: a regular file or standard input, within a size limit.
#include "host/headless/key_script_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace pixboard {
namespace {

[[noreturn]] void unreadable(const std::string& path, const std::string& why) {
  throw std::invalid_argument("cannot read the key script " + path + ": " + why);
}

// Reads to the end of the file, or until it holds more than mostBytes.
std::string readAll(int descriptor, const std::string& path, std::size_t mostBytes,
                    std::size_t expectedBytes) {
  std::string text;
  text.reserve(std::min(expectedBytes, mostBytes) + 1);
  char block[1 << 16];
  for (;;) {
    const ssize_t count = ::read(descriptor, block, sizeof block);
    if (count == 0) {
      return text;
    }
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      unreadable(path, std::strerror(errno));
    }
    if (text.size() + static_cast<std::size_t>(count) > mostBytes) {
      unreadable(path, "longer than " + std::to_string(mostBytes) + " bytes");
    }
    text.append(block, static_cast<std::size_t>(count));
  }
}

// Closes the descriptor on every way out.
struct Descriptor {
  int value;
  ~Descriptor() { ::close(value); }
};

}  // namespace

std::string readKeyScriptFile(const std::string& path, std::size_t mostBytes) {
  if (path == "-") {
    return readAll(STDIN_FILENO, "on standard input", mostBytes, 0);
  }
  // Opening without blocking: a FIFO with no writer would otherwise hold the open forever.
  const Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (file.value < 0) {
    unreadable(path, std::strerror(errno));
  }
  struct stat status {};
  if (::fstat(file.value, &status) != 0) {
    unreadable(path, std::strerror(errno));
  }
  if (!S_ISREG(status.st_mode)) {
    unreadable(path, "not a regular file");
  }
  if (static_cast<std::uintmax_t>(status.st_size) > mostBytes) {
    unreadable(path, "longer than " + std::to_string(mostBytes) + " bytes");
  }
  return readAll(file.value, path, mostBytes, static_cast<std::size_t>(status.st_size));
}

}  // namespace pixboard
