// Whole-file writes: a hidden temporary file in the target's folder, synced, then renamed over
// the target (replace) or linked under its name (create only).
#include "host/common/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace pixboard {
namespace {

// The hidden file must sit in the target's own folder, because rename() and link() cannot cross
// file systems. "a/b" gives "a", "b" gives "." and "/b" gives "/".
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The permissions of a new file. The umask is read once: reading it means setting it, which
// must not happen while another thread creates a file.
mode_t defaultFileMode() {
  // Runs on the first call only; a umask of 022 gives 0644.
  static const mode_t mode = [] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
  }();
  return mode;
}

}  // namespace

PendingFile::PendingFile(PendingFile&& other) noexcept
    : temporaryPath_(std::move(other.temporaryPath_)),
      descriptor_(std::exchange(other.descriptor_, -1)) {
  // A moved-from string need not be empty; a path left here would make the other object unlink the
  // file this one now owns.
  other.temporaryPath_.clear();
}

PendingFile& PendingFile::operator=(PendingFile&& other) noexcept {
  if (this != &other) {
    discard();
    temporaryPath_ = std::move(other.temporaryPath_);
    other.temporaryPath_.clear();
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

PendingFile::~PendingFile() {
  discard();
}

void PendingFile::discard() {
  // Descriptor and path are tested separately, since after sync() the descriptor is closed while
  // the hidden file still exists. Resetting both makes a repeated call harmless.
  if (descriptor_ >= 0) {
    ::close(descriptor_);
    descriptor_ = -1;
  }
  if (!temporaryPath_.empty()) {
    ::unlink(temporaryPath_.c_str());
    temporaryPath_.clear();
  }
}

int PendingFile::write(const std::string& targetPath, std::span<const std::uint8_t> bytes) {
  discard();
  temporaryPath_ = folderOf(targetPath) + "/.pixboard-XXXXXX";
  // mkostemp() fills in the X's in place, so the path then holds the real name.
  descriptor_ = ::mkostemp(temporaryPath_.data(), O_CLOEXEC);
  if (descriptor_ < 0) {
    const int failure = errno;
    temporaryPath_.clear();
    return failure;
  }
  // mkostemp() creates the file readable and writable by its owner alone, so the usual permissions
  // are set here.
  int failure = ::fchmod(descriptor_, defaultFileMode()) == 0 ? 0 : errno;
  std::size_t written = 0;
  // A write may take fewer bytes than asked: if 6 of 10 go out, the next round offers the
  // remaining 4. An interrupted call is repeated.
  while (failure == 0 && written < bytes.size()) {
    const ssize_t count = ::write(descriptor_, bytes.data() + written, bytes.size() - written);
    if (count < 0 && errno != EINTR) {
      failure = errno;
    } else if (count > 0) {
      written += static_cast<std::size_t>(count);
    }
  }
  if (failure != 0) {
    discard();
  }
  return failure;
}

int PendingFile::sync() {
  if (descriptor_ < 0) {
    // A path without a descriptor means an earlier sync succeeded, as when create() met EEXIST and
    // is called again with another name.
    return temporaryPath_.empty() ? EBADF : 0;
  }
  int failure = ::fsync(descriptor_) == 0 ? 0 : errno;
  if (::close(descriptor_) != 0 && failure == 0) {
    failure = errno;
  }
  descriptor_ = -1;
  if (failure != 0) {
    discard();
  }
  return failure;
}

int PendingFile::replace(const std::string& targetPath) {
  struct stat status {};
  if (::stat(targetPath.c_str(), &status) == 0) {
    // rename() asks only for write permission on the folder, so the target's own is checked here.
    // The owner's bit is tested too because access() lets root write regardless of it.
    if (::access(targetPath.c_str(), W_OK) != 0 || (status.st_mode & S_IWUSR) == 0) {
      discard();
      return EACCES;
    }
    // Must come before sync(), which closes the descriptor.
    if (S_ISREG(status.st_mode) && descriptor_ >= 0) {
      ::fchmod(descriptor_, status.st_mode & 07777);
    }
  }
  if (const int failure = sync(); failure != 0) {
    return failure;
  }
  const int failure = ::rename(temporaryPath_.c_str(), targetPath.c_str()) == 0 ? 0 : errno;
  if (failure == 0) {
    temporaryPath_.clear();
  }
  discard();
  return failure;
}

int PendingFile::create(const std::string& targetPath) {
  if (const int failure = sync(); failure != 0) {
    return failure;
  }
  // link() refuses an existing name, so a file taken in the meantime is never replaced.
  if (::link(temporaryPath_.c_str(), targetPath.c_str()) != 0) {
    const int failure = errno;
    // After EEXIST the synced file is kept for the next name.
    if (failure != EEXIST) {
      discard();
    }
    return failure;
  }
  // The file now has two names; this removes the hidden one and leaves the target.
  discard();
  return 0;
}

int replaceFileWhole(const std::string& path, std::span<const std::uint8_t> bytes) {
  PendingFile file;
  const int failure = file.write(path, bytes);
  return failure != 0 ? failure : file.replace(path);
}

}  // namespace pixboard
