// Whole-file writes: a hidden temporary file in the target's folder, then rename (replace) or
// link (create only).
#include "host/common/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace pixboard {
namespace {

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

mode_t defaultFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Writes the bytes to a new hidden file beside the path; returns 0 and its name, or an errno.
int writeBeside(const std::string& path, std::span<const std::uint8_t> bytes, mode_t mode,
                std::string& temporaryPath) {
  temporaryPath = folderOf(path) + "/.pixboard-XXXXXX";
  const int descriptor = ::mkostemp(temporaryPath.data(), O_CLOEXEC);
  if (descriptor < 0) {
    return errno;
  }
  int failure = ::fchmod(descriptor, mode) == 0 ? 0 : errno;
  std::size_t written = 0;
  while (failure == 0 && written < bytes.size()) {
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
    ::unlink(temporaryPath.c_str());
  }
  return failure;
}

}  // namespace

int replaceFileWhole(const std::string& path, std::span<const std::uint8_t> bytes) {
  // A file the user may not write, or marked read-only, is not replaced; a replaced file keeps
  // its permissions.
  struct stat status {};
  const bool exists = ::stat(path.c_str(), &status) == 0;
  if (exists && (::access(path.c_str(), W_OK) != 0 || (status.st_mode & S_IWUSR) == 0)) {
    return EACCES;
  }
  const mode_t mode =
      exists && S_ISREG(status.st_mode) ? status.st_mode & 07777 : defaultFileMode();
  std::string temporaryPath;
  if (const int failure = writeBeside(path, bytes, mode, temporaryPath); failure != 0) {
    return failure;
  }
  if (::rename(temporaryPath.c_str(), path.c_str()) != 0) {
    const int failure = errno;
    ::unlink(temporaryPath.c_str());
    return failure;
  }
  return 0;
}

int createFileWhole(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::string temporaryPath;
  if (const int failure = writeBeside(path, bytes, defaultFileMode(), temporaryPath);
      failure != 0) {
    return failure;
  }
  // link() refuses an existing name, so a file taken in the meantime is never replaced.
  const int failure = ::link(temporaryPath.c_str(), path.c_str()) == 0 ? 0 : errno;
  ::unlink(temporaryPath.c_str());
  return failure;
}

}  // namespace pixboard
