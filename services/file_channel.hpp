// Channel 1, the program's one file channel: open, close, the integer text of image files,
// the length probe. Text is buffered 512 bytes at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pixboard {

enum class FileMode { input = 1, output = 2, readWrite = 4 };

class FileChannel {
 public:
  FileChannel() = default;
  FileChannel(const FileChannel&) = delete;
  FileChannel& operator=(const FileChannel&) = delete;
  ~FileChannel();

  void openFile(std::string_view name, FileMode mode);
  // Writes out what an output file still holds and closes; closing a closed channel does
  // nothing. An output file replaces the file of its name only here, when all of it is written.
  void closeFile();
  // Closes after a failure: an output file's new text is thrown away and the old file stays.
  void abandonFile();
  bool isOpen() const { return descriptor_ >= 0; }
  // The host path of the open file ("" when closed).
  const std::string& openPath() const { return path_; }

  void writeInteger(std::int16_t value);
  std::int16_t readInteger();
  // Length in bytes of the open file, counting text still in the buffer.
  std::uint32_t fileLength();

 private:
  void flushBuffer();
  bool fillBuffer();
  int peekByte();
  void consumeByte();

  int descriptor_ = -1;
  FileMode mode_ = FileMode::input;
  std::string path_;       // the file's own name
  std::string writePath_;  // where an output file's text goes until it is complete
  std::string buffer_;
  std::size_t bufferPosition_ = 0;
  bool endOfFile_ = false;
};

}  // namespace pixboard
