// The host file system under the host-folder drive: the read-only rule, regular files opened
// without blocking, links followed, and a new file's text kept unnamed until it is complete.
// Failures come back as the host's errno; driveFailureOf() says what each means.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

#include "host/drive.hpp"
#include "host/drives/folder_root.hpp"

namespace pixboard {

// What an errno means to the services.
DriveFailure driveFailureOf(int hostError);

// A file the program may not replace or delete: its read-only attribute (the owner's write
// permission) is off, or the running user (by its effective ids) may not write it. `name` in
// `folder` is the file itself, no link.
bool isReadOnly(int folder, const std::string& name, const struct stat& status);

// Opens `path` with the access mode `access` (O_RDONLY, O_WRONLY, O_RDWR) only if it is a
// regular file once links are followed inside `root`: a FIFO, a device or a folder is never
// opened, so nothing blocks and nothing endless is read. Returns 0 or the errno; `regular` tells
// a file that exists but is no regular file (then nothing is opened and 0 is returned).
int openRegularFile(const FolderRoot& root, const std::string& path, int access, int& descriptor,
                    bool& regular);
// The same on the whole machine.
int openRegularFile(const std::string& path, int access, int& descriptor, bool& regular);

// Writes what the folder (a descriptor, O_PATH will do) holds to the disk, so that a name just
// given survives a power loss.
int syncFolder(int folder);

// Who owns a file and its permission bits, so that a replacement keeps them.
struct FileKeeping {
  mode_t mode = 0;
  bool owned = false;  // uid and gid are the old file's
  uid_t uid = 0;
  gid_t gid = 0;
};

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

  // Starts the text that replaces the file at `path`, or makes it: a link is written through
  // (the file at its end, inside `root`, is replaced, the link stays), and an old file keeps its
  // mode and owners. An old file that is no regular file or is read-only is refused: `refused`
  // is set and EACCES returned. Returns 0 or the errno.
  int replace(const FolderRoot& root, const std::string& path, bool& refused);
  // Starts the text of a new file in `folder` (resolved inside `root`), with a new file's
  // permissions; commitNew() names it. Returns 0 or the errno.
  int createIn(const FolderRoot& root, const std::string& folder);
  int descriptor() const { return descriptor_; }
  // Syncs the text, gives it the target's name (replacing the old file in one step) and syncs
  // the folder. Returns 0 or the errno; on a failure the old file is as it was. Either way the
  // pending file is gone afterwards.
  int commit();
  // Gives the text the target's name as commit() does and keeps the file open: what is written
  // next goes straight to the file of the target's name (a recording, synced as it goes). The
  // text is synced first only when it replaces an old file. Returns 0 or the errno; on a failure
  // the pending file is gone.
  int publish();
  // A file started by createIn() only: syncs the text, gives it the name `name` in its folder in
  // one step that never replaces anything, and syncs the folder. Returns 0 or the errno; EEXIST
  // when something has the name, and then the text stays, for another name. On any other
  // failure, and after success, the pending file is gone.
  int commitNew(const std::string& name);
  // Throws the text away; the target is untouched.
  void discard();

 private:
  // Starts the text of the file `name` in `folder` (at `folderPath`) with the mode and owners
  // of `keeping`; the first file of a run in a folder first removes the leftovers of dead
  // processes there.
  int create(Descriptor folder, const std::string& folderPath, const std::string& name,
             const FileKeeping& keeping);
  // Whether the text is on the disk already, or must be before it replaces an old file.
  enum class Synced { no, yes };
  int giveName(Synced synced);
  int linkUnnamed();

  int descriptor_ = -1;
  Descriptor folder_;       // where the file goes
  std::string name_;        // its name there ("" once it has it)
  std::string hiddenName_;  // the temporary name in the folder, while there is one
};

}  // namespace pixboard
