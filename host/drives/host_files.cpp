// The host file system under the file services: the read-only rule, regular files only, links
// followed by hand, and the pending file that replaces a drawing in one step when it is whole.
#include "host/drives/host_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>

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
constexpr int mostLinksFollowed = 40;  // as many as the host follows in one path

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
void removeLeftovers(const std::string& folder) {
  const std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(folder.c_str()), ::closedir);
  if (!directory) {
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

std::string hostPathIn(std::string_view folder, std::string_view name) {
  std::string path(folder == "/" ? "" : folder);
  path += '/';
  path += name;
  return path;
}

bool isReadOnly(const std::string& path, const struct stat& status) {
  if ((status.st_mode & S_IWUSR) == 0) {
    return true;
  }
  // Other refusals (a write-protected medium) are reported by the step that meets them.
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 &&
         (errno == EACCES || errno == EPERM);
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

int followLinks(const std::string& path, std::string& target) {
  target = path;
  for (int followed = 0; followed < mostLinksFollowed; ++followed) {
    struct stat status {};
    if (::lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
      return 0;
    }
    std::array<char, PATH_MAX> link{};
    const ssize_t length = ::readlink(target.c_str(), link.data(), link.size());
    if (length < 0) {
      return errno;
    }
    if (length == 0 || static_cast<std::size_t>(length) == link.size()) {
      return ENAMETOOLONG;
    }
    const std::string next(link.data(), static_cast<std::size_t>(length));
    target = next.front() == '/' ? next : hostPathIn(folderOf(target), next);
  }
  return ELOOP;
}

int openRegularFile(const std::string& path, int access, int& descriptor, bool& regular) {
  descriptor = -1;
  regular = false;
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    return errno;
  }
  if (!S_ISREG(status.st_mode)) {
    return 0;
  }
  const int opened = ::open(path.c_str(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (opened < 0) {
    return errno;
  }
  // The name may have been given to something else between the look and the open.
  if (::fstat(opened, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(opened);
    return 0;
  }
  descriptor = opened;
  regular = true;
  return 0;
}

int syncFolder(const std::string& folder) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) {
    return errno;
  }
  int failure = ::fsync(descriptor) == 0 ? 0 : errno;
  ::close(descriptor);
  // Some file systems cannot sync a folder; their names are as safe as they get.
  return failure == EINVAL ? 0 : failure;
}

int PendingFile::create(const std::string& target, const FileKeeping& keeping,
                        Leftovers leftovers) {
  discard();
  const std::string folder = folderOf(target);
  if (leftovers == Leftovers::remove && firstTimeIn(folder)) {
    removeLeftovers(folder);
  }
  int descriptor = -1;
  std::string hidden;
  if (unnamedFilesCanBeLinked()) {
    descriptor = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (descriptor < 0 && !meansNoUnnamedFiles(errno)) {
      return errno;
    }
  }
  if (descriptor < 0) {
    hidden = hostPathIn(folder, hiddenNameStart() + "XXXXXX");
    descriptor = ::mkostemp(hidden.data(), O_CLOEXEC);
    if (descriptor < 0) {
      return errno;
    }
  }
  descriptor_ = descriptor;
  target_ = target;
  hiddenPath_ = hidden;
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

int PendingFile::replace(const std::string& path, bool& refused, Leftovers leftovers) {
  refused = false;
  std::string target;
  if (const int failure = followLinks(path, target); failure != 0) {
    return failure;
  }
  FileKeeping keeping{newFileMode()};
  struct stat status {};
  if (::stat(target.c_str(), &status) == 0) {
    if (!S_ISREG(status.st_mode) || isReadOnly(target, status)) {
      refused = true;
      return EACCES;
    }
    keeping = {status.st_mode & 07777, true, status.st_uid, status.st_gid};
  } else if (errno != ENOENT) {
    return errno;
  }
  return create(target, keeping, leftovers);
}

int PendingFile::commit() {
  // A published file already has its name: what was written since needs only its sync.
  const bool published = target_.empty();
  const std::string folder = published ? "" : folderOf(target_);
  int failure = ::fsync(descriptor_) == 0 ? 0 : errno;
  if (failure == 0 && !published) {
    failure = publish();
  }
  if (failure == 0 && !published) {
    failure = syncFolder(folder);
  }
  discard();
  return failure;
}

// Syncs nothing: a file that grows while it is named (a recording) is synced as it goes, and
// commit() syncs a whole file before and after.
int PendingFile::publish() {
  int failure = 0;
  if (hiddenPath_.empty()) {
    failure = linkUnnamed();
  }
  if (failure == 0 && !hiddenPath_.empty()) {
    if (::rename(hiddenPath_.c_str(), target_.c_str()) == 0) {
      hiddenPath_.clear();
    } else {
      failure = errno;
    }
  }
  if (failure != 0) {
    discard();
  }
  target_.clear();
  return failure;
}

// A free name is given at once; an old file is replaced through a hidden name, because a link
// never replaces a name and the rename that does needs a name to move.
int PendingFile::linkUnnamed() {
  const std::string self = descriptorPath(descriptor_);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    return 0;
  }
  if (errno != EEXIST) {
    return errno;
  }
  const std::string start = hostPathIn(folderOf(target_), hiddenNameStart());
  for (int attempt = 0; attempt < mostHiddenNameAttempts; ++attempt) {
    const std::string hidden = start + std::to_string(attempt);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, hidden.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      hiddenPath_ = hidden;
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
  if (!hiddenPath_.empty()) {
    ::unlink(hiddenPath_.c_str());
    hiddenPath_.clear();
  }
  target_.clear();
}

}  // namespace pixboard
