// Channel 1, the program's one file channel: open, close, the integer text of image files,
// the length probe. Output text is gathered 512 bytes at a time; input is read in large blocks.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/drive.hpp"
#include "services/error.hpp"
#include "services/file_names.hpp"

namespace pixboard {

enum class FileMode { input = 1, output = 2, readWrite = 4 };

inline constexpr std::size_t outputBufferBytes = 512;
// Large enough that reading a huge file costs disk time rather than system calls.
inline constexpr std::size_t inputBlockBytes = 64 * 1024;

class FileChannel {
 public:
  // Every file of the channel lies on `drive`.
  explicit FileChannel(DrivePointer drive) : drive_(std::move(drive)) {}
  FileChannel(const FileChannel&) = delete;
  FileChannel& operator=(const FileChannel&) = delete;
  ~FileChannel();

  // Only regular files are opened (links followed); a name that is none is refused.
  void openFile(std::string_view name, FileMode mode);
  // Opens a host path as it is, with no capitals and no 8.3 rules: for tools that work on the
  // program's files from outside it, and for the installed files the launch points to.
  // Otherwise exactly openFile.
  void openHostFile(std::string_view hostPath, FileMode mode);
  // Whether there is anything of this name in the current folder, or at this host path taken
  // as it is: false only when the host says there is nothing, so that a file that cannot be
  // read is still found, and reported when it is opened.
  bool holdsFile(std::string_view name) const;
  bool holdsHostFile(std::string_view hostPath) const;
  // Writes out what an output file still holds and closes; closing a closed channel does
  // nothing. An output file replaces the file of its name only here, when all of it is written.
  // When that fails the old file stays as it was, the channel is closed and the error raised.
  void closeFile();
  // Closes after a failure: an output file's new text is thrown away and the old file stays.
  // Never raises.
  void abandonFile();
  bool isOpen() const { return open_; }
  // The host path of the open file ("" when closed).
  const std::string& openPath() const { return path_; }
  Drive& drive() const { return *drive_; }

  // The probe of a missing name makes no file: the empty file it answers for exists only here,
  // until the next open or until a deletion whose pattern names it, which forgets it and
  // returns true.
  bool forgetProbedFile(const NormalizedName& pattern);

  void writeInteger(std::int16_t value);
  std::int16_t readInteger();
  // Length in bytes of the open file, counting text still in the buffer; a file past 4 GiB
  // counts as 0xFFFFFFFF rather than wrapping round to a small length.
  std::uint32_t fileLength();

 private:
  void open(NormalizedName name, FileMode mode);
  void openForInput(const std::string& path);
  void openForProbe(const std::string& path);
  void probeMissingFile(const std::string& path);
  void openForOutput(const std::string& path);
  [[noreturn]] void raiseDriveError(DriveFailure failure, ErrorNumber otherwise) const;
  // Writes the first `count` bytes of the output text and drops them; returns the failure of a
  // write, leaving the bytes not yet written in the buffer.
  DriveFailure writeOut(std::size_t count);
  bool fillInput();
  int peekByte();
  void consumeByte() { ++inputPosition_; }
  void skipSpaces();
  // Closes the file, throws away an unfinished output file and frees the channel.
  void release();

  DrivePointer drive_;
  bool open_ = false;
  std::unique_ptr<DriveFile> file_;  // none while a probe answers for a missing file
  FileMode mode_ = FileMode::input;
  NormalizedName name_;
  std::string path_;  // the file's own name
  std::optional<NormalizedName> probedMissing_;
  std::string outputText_;
  // Made on the first read and kept for the channel's life, and never zeroed: a read writes the
  // bytes it gives and nothing past inputEnd_ is looked at, so clearing 64 KiB of fresh pages
  // for every session would be wasted.
  std::unique_ptr<char[]> input_;
  std::size_t inputPosition_ = 0;
  std::size_t inputEnd_ = 0;
  bool endOfFile_ = false;
};

}  // namespace pixboard
