// The host-folder drive: files opened by descriptor, every path resolved inside the drive's root,
// regular files only, the probe's fallbacks, the pending file for every output, listings,
// deletion and free space.
#include "host/drives/host_folder_drive.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "host/drives/host_files.hpp"

namespace pixboard {
namespace {

// Turns drive requests into system calls on descriptors and translates a failing errno with
// driveFailureOf() as it returns. Reading and probing hand out an OpenFile, which works directly
// on an existing regular file. Output goes to an OutputFile, whose PendingFile collects the text
// apart from the target until commit(), publish() or commitNew() gives it a name. A replacement is
// written and then committed; a new file is written and then offered names through commitNew()
// until one is free. Calls that take a path resolve it through root_ first and then work relative
// to the descriptor found.
bool isAccessRefusal(int hostError) {
  // EROFS counts here although driveFailureOf() reports it as locked: a file on a read-only medium
  // can still be opened for reading, so the probe has to go on to its next access mode.
  return hostError == EACCES || hostError == EPERM || hostError == EROFS;
}

// One read, repeated only when a signal interrupts it, so fewer bytes than asked for may arrive.
// At the end of the file `count` is 0 and the result is still none.
DriveFailure readFrom(int descriptor, std::span<char> bytes, std::size_t& count) {
  ssize_t result = 0;
  do {
    result = ::read(descriptor, bytes.data(), bytes.size());
  } while (result < 0 && errno == EINTR);
  count = result < 0 ? 0 : static_cast<std::size_t>(result);
  return result < 0 ? driveFailureOf(errno) : DriveFailure::none;
}

// Goes on after a partial write until all bytes are taken. On a failure `written` tells how many
// got through: if 4 of 10 bytes fit before ENOSPC, it is 4 and the result is full.
DriveFailure writeTo(int descriptor, std::string_view bytes, std::size_t& written) {
  written = 0;
  while (written < bytes.size()) {
    const ssize_t result = ::write(descriptor, bytes.data() + written, bytes.size() - written);
    if (result < 0) {
      if (errno == EINTR) {
        continue;
      }
      return driveFailureOf(errno);
    }
    written += static_cast<std::size_t>(result);
  }
  return DriveFailure::none;
}

DriveFailure lengthOf(int descriptor, std::uint64_t& bytes) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    return driveFailureOf(errno);
  }
  bytes = static_cast<std::uint64_t>(status.st_size);
  return DriveFailure::none;
}

// A file opened for reading or probing.
class OpenFile : public DriveFile {
 public:
  // Takes over the descriptor that openRegularFile() released; the destructor closes it.
  explicit OpenFile(int descriptor) : descriptor_(descriptor) {}
  ~OpenFile() override { ::close(descriptor_); }
  DriveFailure read(std::span<char> bytes, std::size_t& count) override {
    return readFrom(descriptor_, bytes, count);
  }
  DriveFailure write(std::string_view bytes, std::size_t& written) override {
    return writeTo(descriptor_, bytes, written);
  }
  DriveFailure length(std::uint64_t& bytes) override { return lengthOf(descriptor_, bytes); }
  // Writes went straight to the opened file, so nothing is left to put in place.
  DriveFailure commit() override { return DriveFailure::none; }

 private:
  int descriptor_;
};

// An output file's text beside the file it replaces, or a new file's in its folder.
class OutputFile : public DriveFile {
 public:
  // `isNew` tells a file from createIn(), which has no target name yet, from one started by
  // replace(). It decides which of the two commits is accepted.
  explicit OutputFile(bool isNew = false) : new_(isNew) {}
  PendingFile& pending() { return pending_; }
  DriveFailure read(std::span<char>, std::size_t& count) override {
    count = 0;
    return DriveFailure::refused;
  }
  DriveFailure write(std::string_view bytes, std::size_t& written) override {
    return writeTo(pending_.descriptor(), bytes, written);
  }
  DriveFailure length(std::uint64_t& bytes) override {
    return lengthOf(pending_.descriptor(), bytes);
  }
  DriveFailure commit() override {
    // PendingFile::commit() takes an empty name for a file already published: a new file would be
    // synced and then discarded without ever getting a name, so it is turned away here.
    return new_ ? DriveFailure::other : driveFailureOf(pending_.commit());
  }
  DriveFailure commitNew(const std::string& name, bool& taken) override {
    const int failure = new_ ? pending_.commitNew(name) : EINVAL;
    // A taken name is an answer, not a failure: the result is none with `taken` set, and the text
    // is kept for another name. For a file that is not new, EINVAL comes back as other.
    taken = failure == EEXIST;
    return taken ? DriveFailure::none : driveFailureOf(failure);
  }
  DriveFailure writeAt(std::uint64_t offset, std::string_view bytes) override {
    for (std::size_t written = 0; written < bytes.size();) {
      // pwrite leaves the file position alone, so a later write() continues where the last one
      // ended. After a partial write both ends move on: 10 bytes at offset 100 with 4 taken
      // continue with 6 bytes at 104.
      const ssize_t result = ::pwrite(pending_.descriptor(), bytes.data() + written,
                                      bytes.size() - written, static_cast<off_t>(offset + written));
      if (result < 0 && errno != EINTR) {
        return driveFailureOf(errno);
      }
      written += result > 0 ? static_cast<std::size_t>(result) : 0;
    }
    return DriveFailure::none;
  }
  DriveFailure publish() override { return driveFailureOf(pending_.publish()); }
  DriveFailure sync() override {
    // Puts the text on the disk but not the folder's entry, and keeps the file open for more.
    return ::fdatasync(pending_.descriptor()) == 0 ? DriveFailure::none : driveFailureOf(errno);
  }

 private:
  bool new_;
  // Destroying the OutputFile before a name was given discards the text and leaves the target
  // untouched.
  PendingFile pending_;
};

}  // namespace

DriveFailure HostFolderDrive::currentDirectory(std::string& path) {
  path.assign(256, '\0');
  // ERANGE means the buffer is too short: it doubles from 256 to 512, 1024 and so on until the
  // path fits. The padding after the terminating zero is cut off below.
  while (::getcwd(path.data(), path.size()) == nullptr) {
    if (errno != ERANGE) {
      path.clear();
      return driveFailureOf(errno);
    }
    path.resize(path.size() * 2);
  }
  path.resize(path.find('\0'));
  return DriveFailure::none;
}

bool HostFolderDrive::holds(const std::string& path) {
  Descriptor found;
  // Only ENOENT counts as absent; a path that fails for another reason, such as a refused folder,
  // is reported as held.
  return root_.open(path, O_PATH, found) != ENOENT;
}

bool HostFolderDrive::isFolder(const std::string& path) {
  Descriptor found;
  struct stat status {};
  return root_.open(path, O_PATH, found) == 0 && ::fstat(found.get(), &status) == 0 &&
         S_ISDIR(status.st_mode);
}

DriveFailure HostFolderDrive::openForReading(const std::string& path,
                                             std::unique_ptr<DriveFile>& file) {
  int descriptor = -1;
  bool regular = false;
  if (const int failure = openRegularFile(root_, path, O_RDONLY, descriptor, regular);
      failure != 0) {
    return driveFailureOf(failure);
  }
  // openRegularFile() also returns 0 for something that is no regular file, and then there is no
  // descriptor to wrap.
  if (!regular) {
    return DriveFailure::notRegularFile;
  }
  file = std::make_unique<OpenFile>(descriptor);
  return DriveFailure::none;
}

// Read and write; if the file refuses that, write only; then read only. Nothing is created: a
// missing file counts as one that could be made where its folder lets the user make files.
DriveFailure HostFolderDrive::openForProbe(const std::string& path,
                                           std::unique_ptr<DriveFile>& file) {
  int descriptor = -1;
  bool regular = false;
  int failure = openRegularFile(root_, path, O_RDWR, descriptor, regular);
  // Kept because the retries overwrite `failure`, while the caller is told why the first,
  // read-write attempt failed.
  const int refusal = failure;
  for (const int access : {O_WRONLY, O_RDONLY}) {
    // A mode that worked, or failed for a reason other than access, ends the retries. A file with
    // mode 0444 opened by an ordinary owner fails twice with EACCES and then opens for reading.
    if (isAccessRefusal(failure)) {
      failure = openRegularFile(root_, path, access, descriptor, regular);
    }
  }
  if (failure == ENOENT) {
    Descriptor folder;
    std::string name;
    failure = root_.openFolderOfTarget(path, folder, name);
    // Making a name in a folder takes both write and search permission, checked for the effective
    // user. When both are there the result is none and `file` stays as it was, so success alone
    // does not mean that a file was opened.
    if (failure == 0 && ::faccessat(folder.get(), ".", W_OK | X_OK, AT_EACCESS) != 0) {
      failure = errno;
    }
    return driveFailureOf(failure);
  }
  if (failure != 0) {
    return driveFailureOf(refusal);
  }
  if (!regular) {
    return DriveFailure::notRegularFile;
  }
  file = std::make_unique<OpenFile>(descriptor);
  return DriveFailure::none;
}

DriveFailure HostFolderDrive::openForReplacing(const std::string& path,
                                               std::unique_ptr<DriveFile>& file) {
  auto output = std::make_unique<OutputFile>();
  bool refused = false;
  // On a failure `output` goes out of scope, which discards whatever was started; `file` is set
  // only on success.
  if (const int failure = output->pending().replace(root_, path, refused); failure != 0) {
    return refused ? DriveFailure::refused : driveFailureOf(failure);
  }
  file = std::move(output);
  return DriveFailure::none;
}

DriveFailure HostFolderDrive::openForNew(const std::string& folder,
                                         std::unique_ptr<DriveFile>& file) {
  auto output = std::make_unique<OutputFile>(true);
  if (const int failure = output->pending().createIn(root_, folder); failure != 0) {
    return driveFailureOf(failure);
  }
  file = std::move(output);
  return DriveFailure::none;
}

// Only regular files and folders are listed, links followed inside the root; a name that
// vanishes meanwhile is left out.
DriveFailure HostFolderDrive::list(const std::string& folder, const NameFilter& filter,
                                   std::vector<DriveEntry>& entries) {
  entries.clear();
  Descriptor listed;
  if (const int failure = root_.open(folder, O_RDONLY | O_DIRECTORY, listed); failure != 0) {
    return driveFailureOf(failure);
  }
  const int folderDescriptor = listed.get();
  const std::unique_ptr<DIR, int (*)(DIR*)> directory(::fdopendir(folderDescriptor), ::closedir);
  if (!directory) {
    return driveFailureOf(errno);
  }
  // The directory stream owns the descriptor once fdopendir succeeds, so it is released only here;
  // before that, `listed` still closes it on a failure. `folderDescriptor` stays usable while the
  // stream is open.
  listed.release();
  while (const dirent* entry = ::readdir(directory.get())) {
    const std::string name = entry->d_name;
    if (!filter.wanted(name)) {
      continue;
    }
    // A link is looked at where it leads inside the root; anything else where it is.
    Descriptor targetFolder;
    // `targetFolder`, `targetName` and `where` name the file to be judged. For a link they move to
    // its target, and `targetFolder` must live until isReadOnly() has used its descriptor.
    std::string targetName = name;
    int where = folderDescriptor;
    struct stat status {};
    if (::fstatat(where, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      continue;
    }
    if (S_ISLNK(status.st_mode)) {
      if (root_.openFolderOfTarget(joinPath(folder, name), targetFolder, targetName) != 0 ||
          ::fstatat(targetFolder.get(), targetName.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        continue;
      }
      where = targetFolder.get();
    }
    if (!(S_ISREG(status.st_mode) || S_ISDIR(status.st_mode))) {
      continue;
    }
    const bool isFolder = S_ISDIR(status.st_mode);
    // A link is listed under its own name with the kind and read-only state of its target. Folders
    // are never marked read-only.
    entries.push_back({name, isFolder, !isFolder && isReadOnly(where, targetName, status)});
  }
  return DriveFailure::none;
}

// A link stays, and so does the file at its end: the program never makes a link, and a load
// takes one to an empty file for a missing drawing, whose deletion is only the probe's. The
// folder that holds the name is found inside the root.
DriveFailure HostFolderDrive::remove(const std::string& path) {
  Descriptor folder;
  std::string name;
  if (const int failure = root_.openFolderOf(path, folder, name); failure != 0) {
    return driveFailureOf(failure);
  }
  struct stat status {};
  if (::fstatat(folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    return driveFailureOf(errno);
  }
  if (S_ISLNK(status.st_mode)) {
    return DriveFailure::none;
  }
  // Without AT_REMOVEDIR a folder is not deleted: the call fails with EISDIR or EPERM, both
  // reported as refused.
  return ::unlinkat(folder.get(), name.c_str(), 0) == 0 ? DriveFailure::none
                                                        : driveFailureOf(errno);
}

DriveFailure HostFolderDrive::freeBytes(const std::string& folder, std::uint64_t& bytes) {
  Descriptor found;
  if (const int failure = root_.open(folder, O_PATH | O_DIRECTORY, found); failure != 0) {
    return driveFailureOf(failure);
  }
  struct statvfs volume {};
  if (::fstatvfs(found.get(), &volume) != 0) {
    return driveFailureOf(errno);
  }
  // f_bavail leaves out blocks reserved for privileged users and counts in units of f_frsize: 1000
  // blocks of 4096 bytes give 4096000. Widening first keeps the product in 64 bits.
  bytes = static_cast<std::uint64_t>(volume.f_bavail) * volume.f_frsize;
  return DriveFailure::none;
}

std::shared_ptr<HostFolderDrive> driveMappedTo(std::string_view hostFolder) {
  // realpath gives the absolute, link-free path the constructor requires, in memory from malloc,
  // hence std::free. The copy into a string supplies the terminating zero that a string_view may
  // lack.
  const std::unique_ptr<char, void (*)(void*)> resolved(
      ::realpath(std::string(hostFolder).c_str(), nullptr), std::free);
  struct stat status {};
  if (!resolved || ::stat(resolved.get(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    return nullptr;
  }
  return std::make_shared<HostFolderDrive>(resolved.get());
}

}  // namespace pixboard
