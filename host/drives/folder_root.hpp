// The folder a host-folder drive resolves its paths in: links and ".." never lead out of it, an
// absolute link starts again at it. The whole machine ("/") resolves as the host does.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace pixboard {

// An open file descriptor, closed when it goes.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
  Descriptor(Descriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { reset(); }

  int get() const { return descriptor_; }
  explicit operator bool() const { return descriptor_ >= 0; }
  int release() { return std::exchange(descriptor_, -1); }
  void reset(int descriptor = -1);

 private:
  int descriptor_ = -1;
};

// Who resolves paths inside a folder: the kernel (openat2 with RESOLVE_IN_ROOT), or the drive
// itself, a part at a time, as the kernel would. Kernels without openat2 get the second.
enum class InRootResolution { kernel, byHand };

class FolderRoot {
 public:
  // `root` is absolute and canonical; "/" is the whole machine, whose paths the host resolves.
  explicit FolderRoot(std::string root = "/",
                      InRootResolution resolution = InRootResolution::kernel);

  const std::string& path() const { return root_; }

  // Opens the host path `path` with the open(2) flags `flags` (links followed unless O_NOFOLLOW
  // says otherwise), resolved inside the root when the path lies in it: a path outside it is one
  // of the host's own (the data folder) and is resolved as the host does. Returns 0 or the errno.
  int open(const std::string& path, int flags, Descriptor& opened) const;
  // Opens (O_PATH) the folder that holds the last part of `path` and names that part; links on
  // the way are followed, the last part is not. A path that ends in a folder ("/", "..", ".")
  // has no last part: EISDIR. Returns 0 or the errno.
  int openFolderOf(const std::string& path, Descriptor& folder, std::string& name) const;
  // As openFolderOf, with a last part that is a link followed, inside the root, to the name at
  // the end of the links, which need not exist; `folderPath` (when given) is the host path of
  // that folder as the links spell it. ELOOP for links that never end.
  int openFolderOfTarget(const std::string& path, Descriptor& folder, std::string& name,
                         std::string* folderPath = nullptr) const;

 private:
  // The path to resolve, "/" being the root when `inRoot`, and whether it lies in the root.
  std::pair<std::string, bool> scoped(const std::string& path) const;
  int openScoped(const std::string& path, bool inRoot, int flags, Descriptor& opened) const;
  int openFolderScoped(const std::string& path, bool inRoot, Descriptor& folder,
                       std::string& name) const;

  std::string root_;
  InRootResolution resolution_;
};

}  // namespace pixboard
