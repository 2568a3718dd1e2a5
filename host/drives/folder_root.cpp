// Paths resolved inside a root folder: by openat2(RESOLVE_IN_ROOT) where the kernel has it, else
// a part at a time from descriptors, following links by hand with the same rules.
#include "host/drives/folder_root.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <string_view>
#include <vector>

#include "host/drive.hpp"

#if defined(SYS_openat2) && __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
#define PIXBOARD_HAS_OPENAT2 1
#endif

namespace pixboard {
namespace {

constexpr int mostLinksFollowed = 40;            // as many as the host follows in one path
[[maybe_unused]] constexpr int mostRetries = 8;  // of openat2, when a rename raced with ".."

// Set once a call of openat2 finds that the kernel has none.
std::atomic<bool> kernelLacksOpenat2{false};

// The parts of a path, without empty ones and "."; a path that ends in a separator ends in "."
// so that its last part must be a folder.
std::vector<std::string> partsOf(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    if (!part.empty() && part != ".") {
      parts.emplace_back(part);
    }
    start = end + 1;
  }
  if (!path.empty() && path.back() == '/' && !parts.empty()) {
    parts.emplace_back(".");
  }
  return parts;
}

// The text of the link `name` in `folder` ("" for a link opened O_PATH | O_NOFOLLOW itself).
// Returns 0 or the errno.
int linkText(int folder, const char* name, std::string& text) {
  std::array<char, PATH_MAX> link{};
  const ssize_t length = ::readlinkat(folder, name, link.data(), link.size());
  if (length < 0) {
    return errno;
  }
  if (length == 0 || static_cast<std::size_t>(length) == link.size()) {
    return ENAMETOOLONG;
  }
  text.assign(link.data(), static_cast<std::size_t>(length));
  return 0;
}

// Resolves `path` from the folder `root` as if that were "/": ".." never climbs above it and an
// absolute link starts again at it. Each part is opened from the folder before it without
// following anything, so nothing is reached that the root does not hold.
int walkInRoot(int root, std::string_view path, int flags, Descriptor& opened) {
  std::vector<Descriptor> folders;  // the folders below the root on the way, innermost last
  const auto current = [&] { return folders.empty() ? root : folders.back().get(); };
  // The parts still to walk, the next one last (a vector: a deque's insertion at its front
  // would cost the page's program 9 KB of code).
  std::vector<std::string> parts = partsOf(path);
  std::reverse(parts.begin(), parts.end());
  const bool followLast = (flags & O_NOFOLLOW) == 0;
  int linksFollowed = 0;
  while (!parts.empty()) {
    const std::string part = std::move(parts.back());
    parts.pop_back();
    if (part == ".") {
      continue;
    }
    if (part == "..") {
      if (!folders.empty()) {
        folders.pop_back();
      }
      continue;
    }
    const bool last = parts.empty();
    Descriptor step(::openat(current(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (!step || ::fstat(step.get(), &status) != 0) {
      return errno;
    }
    if (S_ISLNK(status.st_mode) && (!last || followLast)) {
      if (++linksFollowed > mostLinksFollowed) {
        return ELOOP;
      }
      std::string target;
      if (const int failure = linkText(step.get(), "", target); failure != 0) {
        return failure;
      }
      if (target.front() == '/') {
        folders.clear();
      }
      const std::vector<std::string> next = partsOf(target);
      parts.insert(parts.end(), next.rbegin(), next.rend());
      continue;
    }
    if (last) {
      // Opened from its folder, as it was looked at: a link put there since is refused.
      opened.reset(::openat(current(), part.c_str(), flags | O_NOFOLLOW | O_CLOEXEC));
      return opened ? 0 : errno;
    }
    if (!S_ISDIR(status.st_mode)) {
      return ENOTDIR;
    }
    folders.push_back(std::move(step));
  }
  opened.reset(::openat(current(), ".", (flags & ~O_NOFOLLOW) | O_CLOEXEC));
  return opened ? 0 : errno;
}

// openat2 with RESOLVE_IN_ROOT: ENOSYS where the kernel has none.
int openInRootByKernel(int root, const std::string& path, int flags, Descriptor& opened) {
#ifdef PIXBOARD_HAS_OPENAT2
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
  how.resolve = RESOLVE_IN_ROOT | RESOLVE_NO_MAGICLINKS;
  for (int attempt = 0; attempt < mostRetries; ++attempt) {
    const long result = ::syscall(SYS_openat2, root, path.c_str(), &how, sizeof how);
    if (result >= 0) {
      opened.reset(static_cast<int>(result));
      return 0;
    }
    if (errno != EAGAIN && errno != EINTR) {
      return errno;
    }
  }
  return EAGAIN;
#else
  (void)root, (void)path, (void)flags, (void)opened;
  return ENOSYS;
#endif
}

// The folder part of a host path ("/" for a name in the root).
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    reset(other.release());
  }
  return *this;
}

void Descriptor::reset(int descriptor) {
  if (descriptor_ >= 0) {
    ::close(descriptor_);
  }
  descriptor_ = descriptor;
}

FolderRoot::FolderRoot(std::string root, InRootResolution resolution)
    : root_(std::move(root)), resolution_(resolution) {}

std::pair<std::string, bool> FolderRoot::scoped(const std::string& path) const {
  if (root_ == "/" || !path.starts_with(root_)) {
    return {path, false};
  }
  if (path.size() == root_.size()) {
    return {"/", true};
  }
  if (path[root_.size()] != '/') {
    return {path, false};
  }
  return {path.substr(root_.size()), true};
}

int FolderRoot::openScoped(const std::string& path, bool inRoot, int flags,
                           Descriptor& opened) const {
  if (!inRoot) {
    opened.reset(::open(path.c_str(), flags | O_CLOEXEC));
    return opened ? 0 : errno;
  }
  // The root is opened at each call: it is the folder of that name now, as a path would be.
  const Descriptor root(::open(root_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!root) {
    return errno;
  }
  if (resolution_ == InRootResolution::kernel && !kernelLacksOpenat2.load()) {
    const int failure = openInRootByKernel(root.get(), path, flags, opened);
    if (failure != ENOSYS) {
      return failure;
    }
    kernelLacksOpenat2 = true;
  }
  return walkInRoot(root.get(), path, flags, opened);
}

int FolderRoot::open(const std::string& path, int flags, Descriptor& opened) const {
  const auto [scopedPath, inRoot] = scoped(path);
  return openScoped(scopedPath, inRoot, flags, opened);
}

int FolderRoot::openFolderScoped(const std::string& path, bool inRoot, Descriptor& folder,
                                 std::string& name) const {
  const std::size_t slash = path.rfind('/');
  name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") {
    return EISDIR;
  }
  return openScoped(folderOf(path), inRoot, O_PATH | O_DIRECTORY, folder);
}

int FolderRoot::openFolderOf(const std::string& path, Descriptor& folder, std::string& name) const {
  const auto [scopedPath, inRoot] = scoped(path);
  return openFolderScoped(scopedPath, inRoot, folder, name);
}

int FolderRoot::openFolderOfTarget(const std::string& path, Descriptor& folder, std::string& name,
                                   std::string* folderPath) const {
  auto [target, inRoot] = scoped(path);
  for (int followed = 0; followed <= mostLinksFollowed; ++followed) {
    if (const int failure = openFolderScoped(target, inRoot, folder, name); failure != 0) {
      return failure;
    }
    std::string link;
    const int failure = linkText(folder.get(), name.c_str(), link);
    if (failure == EINVAL || failure == ENOENT) {
      // No link: the name itself, there or still to be made.
      if (folderPath != nullptr) {
        const std::string scopedFolder = folderOf(target);
        *folderPath = !inRoot ? scopedFolder : scopedFolder == "/" ? root_ : root_ + scopedFolder;
      }
      return 0;
    }
    if (failure != 0) {
      return failure;
    }
    // An absolute link inside the root starts at the root, as the scoped path does.
    target = link.front() == '/' ? link : joinPath(folderOf(target), link);
  }
  return ELOOP;
}

}  // namespace pixboard
