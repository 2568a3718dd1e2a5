// Files put in place whole: written beside the target under a hidden name, synced, then given
// the target's name, so that a reader never sees half a file and a failure leaves none.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace pixboard {

// One file on its way: written beside its target, then put in place. Writing many first and
// putting them in place afterwards lets their syncs share the disk's flushes. A file never put
// in place is removed.
class PendingFile {
 public:
  PendingFile() = default;
  PendingFile(PendingFile&& other) noexcept;
  PendingFile& operator=(PendingFile&& other) noexcept;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  ~PendingFile();

  // Writes the bytes under a hidden name in the folder of the target path. Returns 0 or the
  // errno of the failure.
  int write(const std::string& targetPath, std::span<const std::uint8_t> bytes);
  // Syncs the file and renames it over the target, which keeps its permissions; a target the
  // user may not write, or whose owner may not, is refused (EACCES). Returns 0 or the errno of
  // the failure; the old target is then as it was.
  int replace(const std::string& targetPath);
  // Syncs the file and gives it the name, unless a file of that name exists: then EEXIST, and
  // the file stays pending for another name. Returns 0 or the errno of the failure.
  int create(const std::string& targetPath);

 private:
  int sync();
  void discard();

  std::string temporaryPath_;  // empty when nothing is pending
  int descriptor_ = -1;        // open until synced
};

// Both steps at once, the file beside its target. Returns 0 or the errno of the step that failed.
int replaceFileWhole(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace pixboard
