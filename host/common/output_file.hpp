// The one way the hosts write a file for the user (screenshots, recordings, timelapses, sound):
// through a drive, gathered beside its file and put in place whole.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "host/drive.hpp"

namespace pixboard {

// An output file on a drive. Its text stays beside the file of its name until commit() puts it
// in place in one step; until then, and after any failure, the old file is as it was. The drive
// takes only a regular file (links written through) that is not read-only, opened without
// blocking: a FIFO, a device or a folder is refused. Every failure throws HostOutputError whose
// text names the output (`what`, such as "--wav") and its path, and says why.
class OutputFile {
 public:
  // `path` is a host path, relative to the current folder unless it starts with '/'.
  OutputFile(Drive& drive, std::string what, std::string path);
  // A new file in the folder, which commitNew() names: it never replaces a file.
  static OutputFile newIn(Drive& drive, std::string what, std::string folder);

  void write(std::string_view bytes);
  // Writes over bytes already written, from `offset` (a header filled in at the end).
  void writeAt(std::uint64_t offset, std::string_view bytes);
  // Puts the text in place as the file of its name; nothing can be written afterwards.
  void commit();
  // A new file only: puts the text in place as the file `name` in its folder, unless something
  // has that name: then false, and the text stays for another name.
  bool commitNew(const std::string& name);
  // Puts the text in place as commit() does, and keeps the file open: what is written from
  // then on goes straight to the file of its name, so that a crash keeps it (a recording).
  void publish();
  // Makes what was written since publish() safe on the disk.
  void sync();
  // The same without throwing; safe on another thread while this one writes.
  DriveFailure trySync() { return file_->sync(); }
  // write() without throwing, for a thread that writes the file while this one does not.
  DriveFailure tryWrite(std::string_view bytes) {
    std::size_t written = 0;
    return file_->write(bytes, written);
  }
  // Whether the file is still open for writing.
  bool isOpen() const { return file_ != nullptr; }

  const std::string& path() const { return path_; }

 private:
  OutputFile(std::string what, std::string path) : what_(std::move(what)), path_(std::move(path)) {}
  [[noreturn]] void failed(DriveFailure failure);

  std::string what_;
  std::string path_;
  std::unique_ptr<DriveFile> file_;
};

// Refuses, before a run begins, an output the drive would not take when it is written: starts
// it and throws it away. Throws HostOutputError as OutputFile does.
void checkOutput(Drive& drive, const std::string& what, const std::string& path);

// The whole machine as a drive, for the files the command line names.
DrivePointer machineDrive();

// What a drive's failure means to the user, in a few words.
std::string_view driveFailureText(DriveFailure failure);

}  // namespace pixboard
