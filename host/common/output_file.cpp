// Output files on a drive: the drive's pending text, and its failures told in words.
#include "host/common/output_file.hpp"

#include <utility>

#include "host/drives/host_folder_drive.hpp"
#include "host/host.hpp"

namespace pixboard {
namespace {

// Wraps a drive's file operations so that a failure becomes an exception naming the output and the
// reason. An OutputFile opens its drive file when it is made, takes writes, and ends with commit,
// or with commitNew if it came from newIn; publish puts it in place but leaves it open. These
// steps share file_, which must be set for each of them: a finished commit or a failure passed to
// failed() clears it. Paths are made absolute for the drive, while messages show them as given.
std::string absolutePath(Drive& drive, const std::string& path) {
  std::string folder;
  // If the drive cannot tell its current folder, the path is passed on unchanged.
  if (path.starts_with('/') || drive.currentDirectory(folder) != DriveFailure::none) {
    return path;
  }
  // The root already ends in a slash, so "a.wav" there becomes "/a.wav", not "//a.wav".
  return folder == "/" ? "/" + path : folder + "/" + path;
}

}  // namespace

OutputFile::OutputFile(Drive& drive, std::string what, std::string path)
    : what_(std::move(what)), path_(std::move(path)) {
  // Reads path_, not `path`, which has been moved from by now.
  if (const DriveFailure failure = drive.openForReplacing(absolutePath(drive, path_), file_);
      failure != DriveFailure::none) {
    failed(failure);
  }
}

OutputFile OutputFile::newIn(Drive& drive, std::string what, std::string folder) {
  // The private constructor opens nothing, and path_ holds the folder until a name is chosen.
  OutputFile file(std::move(what), std::move(folder));
  if (const DriveFailure failure = drive.openForNew(absolutePath(drive, file.path_), file.file_);
      failure != DriveFailure::none) {
    file.failed(failure);
  }
  return file;
}

void OutputFile::write(std::string_view bytes) {
  std::size_t written = 0;
  if (const DriveFailure failure = file_->write(bytes, written); failure != DriveFailure::none) {
    failed(failure);
  }
}

void OutputFile::writeAt(std::uint64_t offset, std::string_view bytes) {
  if (const DriveFailure failure = file_->writeAt(offset, bytes); failure != DriveFailure::none) {
    failed(failure);
  }
}

void OutputFile::commit() {
  const DriveFailure failure = file_->commit();
  // Released before the result is looked at, so the file counts as closed whether or not the
  // commit worked.
  file_.reset();
  if (failure != DriveFailure::none) {
    failed(failure);
  }
}

bool OutputFile::commitNew(const std::string& name) {
  bool taken = false;
  const DriveFailure failure = file_->commitNew(name, taken);
  if (failure != DriveFailure::none) {
    // Joins the name to the folder so that the message shows the full path.
    path_ = (path_ == "/" ? "" : path_) + "/" + name;
    failed(failure);
  }
  // failed() never returns, so here the text is in place or the name was taken. A taken name keeps
  // file_ open, and the caller can try another.
  if (!taken) {
    file_.reset();
  }
  return !taken;
}

void OutputFile::publish() {
  if (const DriveFailure failure = file_->publish(); failure != DriveFailure::none) {
    failed(failure);
  }
}

void OutputFile::sync() {
  if (const DriveFailure failure = file_->sync(); failure != DriveFailure::none) {
    failed(failure);
  }
}

// The text is thrown away: the old file stays.
void OutputFile::failed(DriveFailure failure) {
  file_.reset();
  throw HostOutputError("cannot write " + what_ + " " + path_ + ": " +
                        std::string(driveFailureText(failure)));
}

void checkOutput(Drive& drive, const std::string& what, const std::string& path) {
  // The temporary dies at the end of this statement without a commit; its constructor does the
  // whole check.
  OutputFile(drive, what, path);
}

DrivePointer machineDrive() {
  return std::make_shared<HostFolderDrive>();
}

std::string_view driveFailureText(DriveFailure failure) {
  switch (failure) {
    case DriveFailure::none:
      return "done";
    case DriveFailure::missing:
      return "no such folder";
    case DriveFailure::notRegularFile:
    case DriveFailure::refused:
      return "it is read-only, no regular file (a folder, FIFO or device), or not permitted";
    case DriveFailure::badPath:
      return "a folder on its way is none, or its links never end";
    case DriveFailure::nameTooLong:
      return "the name is too long";
    case DriveFailure::locked:
      return "the disk is read-only or the file is in use";
    case DriveFailure::full:
      return "the disk is full, or the file would pass a size limit";
    case DriveFailure::tooManyOpen:
      return "too many files are open";
    case DriveFailure::ioError:
      return "the disk failed to read or write";
    case DriveFailure::notReady:
      return "no such device";
    case DriveFailure::other:
      // Leaves the switch for the general text below, which also serves a value outside the
      // enumerators.
      break;
  }
  return "the drive cannot write it";
}

}  // namespace pixboard
