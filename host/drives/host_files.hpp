// The host file system under the host-folder drive: the read-only rule, regular files opened
// without blocking, links followed, and a new file's text kept unnamed until it is complete.
// Failures come back as the host's errno; driveFailureOf() says what each means.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <string_view>

#include "host/drive.hpp"

namespace pixboard {

// What an errno means to the services.
DriveFailure driveFailureOf(int hostError);

// `name` in the host folder `folder`.
std::string hostPathIn(std::string_view folder, std::string_view name);

// A file the program may not replace or delete: its read-only attribute (the owner's write
// permission) is off, or the running user (by its effective ids) may not write it.
bool isReadOnly(const std::string& path, const struct stat& status);

// The folder part of a host path ("/" for a name in the root).
std::string folderOf(const std::string& path);

// Follows the links that `path` names, one after another, to the path of the file at the end,
// which may not exist yet. Returns 0, or ELOOP for a chain that never ends.
int followLinks(const std::string& path, std::string& target);

// Opens `path` with the access mode `access` (O_RDONLY, O_WRONLY, O_RDWR) only if it is a
// regular file once links are followed: a FIFO, a device or a folder is never opened, so
// nothing blocks and nothing endless is read. Returns 0 or the errno; `regular` tells a file
// that exists but is no regular file (then nothing is opened and 0 is returned).
int openRegularFile(const std::string& path, int access, int& descriptor, bool& regular);

// Writes what the folder holds to the disk, so that a name just given survives a power loss.
int syncFolder(const std::string& folder);

// Who owns a file and its permission bits, so that a replacement keeps them.
struct FileKeeping {
  mode_t mode = 0;
  bool owned = false;  // uid and gid are the old file's
  uid_t uid = 0;
  gid_t gid = 0;
};

// Whether starting a pending file first removes the leftovers of dead processes from its folder.
// Once per folder is enough for a tool that writes many files there at once.
enum class Leftovers { remove, keep };

// A new file's text, gathered in the folder of the file it will become. Where the file system
// allows it the file has no name until commit(); elsewhere it has a hidden name that carries the
// process id, so that a later save in the folder can tell a dead process's leftover from a live
// one's and removes it.
class PendingFile {
 public:
  PendingFile() = default;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  ~PendingFile() { discard(); }

  // Starts the text of `target` with the mode and owners of `keeping`. Returns 0 or the errno.
  int create(const std::string& target, const FileKeeping& keeping,
             Leftovers leftovers = Leftovers::remove);
  // Starts the text that replaces the file at `path`, or makes it: a link is written through
  // (the file at its end is replaced, the link stays), and an old file keeps its mode and
  // owners. An old file that is no regular file or is read-only is refused: `refused` is set
  // and EACCES returned. Returns 0 or the errno.
  int replace(const std::string& path, bool& refused, Leftovers leftovers = Leftovers::remove);
  int descriptor() const { return descriptor_; }
  // Syncs the text, gives it the target's name (replacing the old file in one step) and syncs
  // the folder. Returns 0 or the errno; on a failure the old file is as it was. Either way the
  // pending file is gone afterwards.
  int commit();
  // Gives the text the target's name as commit() does, without its syncs, and keeps the file
  // open: what is written next goes straight to the file of the target's name (a recording,
  // synced as it goes). Returns 0 or the errno; on a failure the pending file is gone.
  int publish();
  // Throws the text away; the target is untouched.
  void discard();

 private:
  int linkUnnamed();

  int descriptor_ = -1;
  std::string target_;
  std::string hiddenPath_;  // the temporary name, while there is one
};

}  // namespace pixboard
