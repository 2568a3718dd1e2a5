// The host file system under the file services: the read-only rule, regular files only, links
// followed inside the drive's root, and the pending file that replaces a drawing in one step when
// it is whole.
#include "host/drives/host_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
#include <utility>

namespace pixboard {
namespace {

// The permissions of a new file: the umask's. It is read once, because reading it means setting
// it, which must not happen while another thread makes a file.
mode_t newFileMode() {
  static const mode_t mode = [] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
  }();
  return mode;
}

// Hidden names of pending files: the prefix, the id of the process that made it, a dash and a
// suffix. The leading dot keeps them out of the listing.
constexpr std::string_view hiddenPrefix = ".PIXBOARD-";
constexpr int mostHiddenNameAttempts = 100;

std::string hiddenNameStart() {
  return std::string(hiddenPrefix) + std::to_string(::getpid()) + "-";
}

// The process id a hidden name carries, or 0 when the name is none of ours.
pid_t ownerOfHiddenName(std::string_view name) {
  if (!name.starts_with(hiddenPrefix)) {
    return 0;
  }
  name.remove_prefix(hiddenPrefix.size());
  pid_t owner = 0;
  std::size_t digits = 0;
  for (; digits < name.size() && name[digits] >= '0' && name[digits] <= '9'; ++digits) {
    if (owner > 100'000'000) {
      return 0;
    }
    owner = owner * 10 + (name[digits] - '0');
  }
  return digits > 0 && digits < name.size() && name[digits] == '-' ? owner : 0;
}

bool processIsGone(pid_t owner) {
  return ::kill(owner, 0) != 0 && errno == ESRCH;
}

// Removes the hidden files that processes which are no longer running left in the folder when
// they were killed during a save.
void removeLeftovers(int folder) {
  const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) {
    return;
  }
  const std::unique_ptr<DIR, int (*)(DIR*)> directory(::fdopendir(listed), ::closedir);
  if (!directory) {
    ::close(listed);
    return;
  }
  while (const dirent* entry = ::readdir(directory.get())) {
    const pid_t owner = ownerOfHiddenName(entry->d_name);
    if (owner > 0 && owner != ::getpid() && processIsGone(owner)) {
      ::unlinkat(::dirfd(directory.get()), entry->d_name, 0);
    }
  }
}

// The first time in this run that a file is started in the folder; each folder is looked
// through for leftovers once, so that a run writing many files there scans it once, not once a
// file.
bool firstTimeIn(const std::string& folder) {
  static std::mutex mutex;
  static std::set<std::string> seen;
  const std::lock_guard lock(mutex);
  return seen.insert(folder).second;
}

// A hidden name no other pending file of this process has.
std::string freshHiddenName() {
  static std::atomic<unsigned> made{0};
  return hiddenNameStart() + std::to_string(made++);
}

// Unnamed files are linked in through the process's descriptor folder.
std::string descriptorPath(int descriptor) {
  return "/proc/self/fd/" + std::to_string(descriptor);
}

bool unnamedFilesCanBeLinked() {
  return ::access("/proc/self/fd", X_OK) == 0;
}

bool meansNoUnnamedFiles(int failure) {
  return failure == EOPNOTSUPP || failure == EISDIR || failure == EINVAL;
}

const FolderRoot& machineRoot() {
  static const FolderRoot root;
  return root;
}

}  // namespace

DriveFailure driveFailureOf(int hostError) {
  switch (hostError) {
    case 0:
      return DriveFailure::none;
    case ENOENT:
      return DriveFailure::missing;
    case ENOTDIR:
    case ELOOP:
      return DriveFailure::badPath;
    case ENAMETOOLONG:
      return DriveFailure::nameTooLong;
    case EACCES:
    case EPERM:
    case EISDIR:
      return DriveFailure::refused;
    case EROFS:
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
      return DriveFailure::locked;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return DriveFailure::full;
    case EMFILE:
    case ENFILE:
      return DriveFailure::tooManyOpen;
    case EIO:
      return DriveFailure::ioError;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return DriveFailure::notReady;
    default:
      return DriveFailure::other;
  }
}

bool isReadOnly(int folder, const std::string& name, const struct stat& status) {
  if ((status.st_mode & S_IWUSR) == 0) {
    return true;
  }
  // Other refusals (a write-protected medium) are reported by the step that meets them.
  return ::faccessat(folder, name.c_str(), W_OK, AT_EACCESS) != 0 &&
         (errno == EACCES || errno == EPERM);
}

int openRegularFile(const FolderRoot& root, const std::string& path, int access, int& descriptor,
                    bool& regular) {
  descriptor = -1;
  regular = false;
  struct stat status {};
  {
    // Looked at before it is opened: opening a device or a FIFO may block or do something.
    Descriptor looked;
    if (const int failure = root.open(path, O_PATH, looked); failure != 0) {
      return failure;
    }
    if (::fstat(looked.get(), &status) != 0) {
      return errno;
    }
  }
  if (!S_ISREG(status.st_mode)) {
    return 0;
  }
  Descriptor opened;
  if (const int failure = root.open(path, access | O_NONBLOCK | O_NOCTTY, opened); failure != 0) {
    return failure;
  }
  // The name may have been given to something else between the look and the open.
  if (::fstat(opened.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return 0;
  }
  descriptor = opened.release();
  regular = true;
  return 0;
}

int openRegularFile(const std::string& path, int access, int& descriptor, bool& regular) {
  return openRegularFile(machineRoot(), path, access, descriptor, regular);
}

int syncFolder(int folder) {
  const Descriptor synced(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!synced) {
    return errno;
  }
  const int failure = ::fsync(synced.get()) == 0 ? 0 : errno;
  // Some file systems cannot sync a folder; their names are as safe as they get.
  return failure == EINVAL ? 0 : failure;
}

int PendingFile::create(Descriptor folder, const std::string& folderPath, const std::string& name,
                        const FileKeeping& keeping) {
  discard();
  if (firstTimeIn(folderPath)) {
    removeLeftovers(folder.get());
  }
  int descriptor = -1;
  std::string hidden;
  if (unnamedFilesCanBeLinked()) {
    descriptor = ::openat(folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (descriptor < 0 && !meansNoUnnamedFiles(errno)) {
      return errno;
    }
  }
  for (int attempt = 0; descriptor < 0 && attempt < mostHiddenNameAttempts; ++attempt) {
    hidden = freshHiddenName();
    descriptor = ::openat(folder.get(), hidden.c_str(),
                          O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0 && errno != EEXIST) {
      return errno;
    }
  }
  if (descriptor < 0) {
    return EEXIST;
  }
  descriptor_ = descriptor;
  folder_ = std::move(folder);
  name_ = name;
  hiddenName_ = hidden;
  if (keeping.owned && (keeping.uid != ::geteuid() || keeping.gid != ::getegid())) {
    // Only root may give a file to another user; anyone may keep a group of their own.
    if (::fchown(descriptor_, keeping.uid, keeping.gid) != 0 &&
        ::fchown(descriptor_, static_cast<uid_t>(-1), keeping.gid) != 0) {
      // The new file stays the running user's, with the old file's permissions.
    }
  }
  // After the owners: a change of owner drops the set-id bits.
  if (::fchmod(descriptor_, keeping.mode) != 0) {
    const int failure = errno;
    discard();
    return failure;
  }
  return 0;
}

int PendingFile::replace(const FolderRoot& root, const std::string& path, bool& refused) {
  refused = false;
  Descriptor folder;
  std::string folderPath;
  std::string name;
  if (const int failure = root.openFolderOfTarget(path, folder, name, &folderPath); failure != 0) {
    refused = failure == EISDIR;
    return refused ? EACCES : failure;
  }
  FileKeeping keeping{newFileMode()};
  struct stat status {};
  if (::fstatat(folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
    if (!S_ISREG(status.st_mode) || isReadOnly(folder.get(), name, status)) {
      refused = true;
      return EACCES;
    }
    keeping = {status.st_mode & 07777, true, status.st_uid, status.st_gid};
  } else if (errno != ENOENT) {
    return errno;
  }
  return create(std::move(folder), folderPath, name, keeping);
}

int PendingFile::createIn(const FolderRoot& root, const std::string& folder) {
  Descriptor opened;
  if (const int failure = root.open(folder, O_PATH | O_DIRECTORY | O_CLOEXEC, opened);
      failure != 0) {
    return failure;
  }
  return create(std::move(opened), folder, "", FileKeeping{newFileMode()});
}

int PendingFile::commit() {
  // A published file already has its name: what was written since needs only its sync.
  const bool published = name_.empty();
  int failure = ::fsync(descriptor_) == 0 ? 0 : errno;
  if (failure == 0 && !published) {
    failure = giveName(Synced::yes);
    if (failure == 0) {
      failure = syncFolder(folder_.get());
    }
  }
  discard();
  return failure;
}

// A file that grows while it is named (a recording) is synced as it goes; only the text that
// replaces an old file is synced first, so that a power cut never leaves the old file's name to
// text that was not yet on the disk. A new name, as the journal's, needs no wait.
int PendingFile::publish() {
  return giveName(Synced::no);
}

int PendingFile::giveName(Synced synced) {
  int failure = 0;
  if (hiddenName_.empty()) {
    failure = linkUnnamed();
  }
  if (failure == 0 && !hiddenName_.empty()) {
    struct stat old {};
    if (synced == Synced::no &&
        ::fstatat(folder_.get(), name_.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 &&
        ::fdatasync(descriptor_) != 0) {
      failure = errno;
    } else if (::renameat(folder_.get(), hiddenName_.c_str(), folder_.get(), name_.c_str()) == 0) {
      hiddenName_.clear();
    } else {
      failure = errno;
    }
  }
  if (failure != 0) {
    discard();
  }
  name_.clear();
  return failure;
}

int PendingFile::commitNew(const std::string& name) {
  int failure = ::fsync(descriptor_) == 0 ? 0 : errno;
  if (failure == 0 && hiddenName_.empty()) {
    // A link never replaces a name.
    const std::string self = descriptorPath(descriptor_);
    failure = ::linkat(AT_FDCWD, self.c_str(), folder_.get(), name.c_str(), AT_SYMLINK_FOLLOW) == 0
                  ? 0
                  : errno;
  } else if (failure == 0) {
#ifdef RENAME_NOREPLACE
    failure = ::renameat2(folder_.get(), hiddenName_.c_str(), folder_.get(), name.c_str(),
                          RENAME_NOREPLACE) == 0
                  ? 0
                  : errno;
#else
    failure = ENOSYS;  // the browser's file system has no rename that cannot replace
#endif
    if (failure == EINVAL || failure == ENOSYS) {
      // Where the file system cannot rename without replacing, a link does it in two steps.
      failure = ::linkat(folder_.get(), hiddenName_.c_str(), folder_.get(), name.c_str(), 0) == 0
                    ? 0
                    : errno;
      if (failure == 0) {
        ::unlinkat(folder_.get(), hiddenName_.c_str(), 0);
      }
    }
    if (failure == 0) {
      hiddenName_.clear();
    }
  }
  if (failure == EEXIST) {
    return failure;
  }
  if (failure == 0) {
    failure = syncFolder(folder_.get());
  }
  discard();
  return failure;
}

// A free name is given at once; an old file is replaced through a hidden name, because a link
// never replaces a name and the rename that does needs a name to move.
int PendingFile::linkUnnamed() {
  const std::string self = descriptorPath(descriptor_);
  if (::linkat(AT_FDCWD, self.c_str(), folder_.get(), name_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    return 0;
  }
  if (errno != EEXIST) {
    return errno;
  }
  for (int attempt = 0; attempt < mostHiddenNameAttempts; ++attempt) {
    const std::string hidden = freshHiddenName();
    if (::linkat(AT_FDCWD, self.c_str(), folder_.get(), hidden.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      hiddenName_ = hidden;
      return 0;
    }
    if (errno != EEXIST) {
      return errno;
    }
  }
  return EEXIST;
}

void PendingFile::discard() {
  if (descriptor_ >= 0) {
    ::close(descriptor_);
    descriptor_ = -1;
  }
  if (!hiddenName_.empty()) {
    ::unlinkat(folder_.get(), hiddenName_.c_str(), 0);
    hiddenName_.clear();
  }
  folder_.reset();
  name_.clear();
}

}  // namespace pixboard
