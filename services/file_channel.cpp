// Channel 1: opening in the three modes, the buffers, the integer text of image files, and the
// write-beside-then-replace that keeps the old file whole when a save fails.
#include "services/file_channel.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>
#include <utility>

namespace pixboard {
namespace {

constexpr char endOfFileMark = 26;  // Ctrl-Z ends a file's text wherever it stands
constexpr int noByte = -1;

bool somethingAt(const NormalizedName& name) {
  struct stat status {};
  return ::stat(name.hostPath().c_str(), &status) == 0 || errno != ENOENT;
}

bool isDigit(char character) {
  return character >= '0' && character <= '9';
}

bool isAccessRefusal(int hostError) {
  return hostError == EACCES || hostError == EPERM || hostError == EROFS;
}

// The bytes that end an item: space, comma, carriage return, and the end-of-file mark.
constexpr std::array<bool, 256> itemEnds = [] {
  std::array<bool, 256> ends{};
  for (const char end : {' ', ',', '\r', endOfFileMark}) {
    ends[static_cast<unsigned char>(end)] = true;
  }
  return ends;
}();

bool endsItem(char byte) {
  return itemEnds[static_cast<unsigned char>(byte)];
}

// An integer in the channel's text: sign character (space or "-"), digits, one space.
std::string integerText(std::int16_t value) {
  const int whole = value;
  return (whole < 0 ? "-" : " ") + std::to_string(whole < 0 ? -whole : whole) + " ";
}

// The value of one item, taken a piece at a time so that an item of any length costs no memory:
// leading spaces, tabs and line feeds skipped, an optional sign, digits with an optional
// fraction (rounded to the nearest whole number, halves to even); whatever follows is ignored,
// and an item without digits is 0.
class ItemValue {
 public:
  void add(std::string_view piece) {
    for (const char character : piece) {
      if (stage_ == Stage::rest) {
        return;
      }
      take(character);
    }
  }

  std::int16_t value() const {
    long long whole = whole_;
    if (firstFractionDigit_ >= 0) {
      const bool moreThanHalf =
          firstFractionDigit_ > 5 || (firstFractionDigit_ == 5 && laterFractionDigits_);
      const bool exactlyHalf = firstFractionDigit_ == 5 && !laterFractionDigits_;
      if (moreThanHalf || (exactlyHalf && whole % 2 == 1)) {
        whole = std::min(bound, whole + 1);
      }
    }
    const long long value = negative_ ? -whole : whole;
    if (value < std::numeric_limits<std::int16_t>::min() ||
        value > std::numeric_limits<std::int16_t>::max()) {
      raiseError(ErrorNumber::overflow);
    }
    return static_cast<std::int16_t>(value);
  }

 private:
  enum class Stage { leading, whole, fraction, rest };
  // Beyond this the value overflows whatever the fraction, so further digits need not count.
  static constexpr long long bound = 100000;

  void take(char character) {
    switch (stage_) {
      case Stage::leading:
        if (character == ' ' || character == '\t' || character == '\n') {
          return;
        }
        stage_ = Stage::whole;
        if (character == '+' || character == '-') {
          negative_ = character == '-';
          return;
        }
        [[fallthrough]];
      case Stage::whole:
        if (isDigit(character)) {
          whole_ = std::min(bound, whole_ * 10 + (character - '0'));
        } else {
          stage_ = character == '.' ? Stage::fraction : Stage::rest;
        }
        return;
      case Stage::fraction:
        if (!isDigit(character)) {
          stage_ = Stage::rest;
        } else if (firstFractionDigit_ < 0) {
          firstFractionDigit_ = character - '0';
        } else if (character != '0') {
          laterFractionDigits_ = true;
        }
        return;
      case Stage::rest:
        return;
    }
  }

  Stage stage_ = Stage::leading;
  bool negative_ = false;
  long long whole_ = 0;
  int firstFractionDigit_ = -1;       // none yet
  bool laterFractionDigits_ = false;  // a digit other than 0 after the first
};

}  // namespace

FileChannel::~FileChannel() {
  abandonFile();
}

void FileChannel::raiseHostError(int hostError, ErrorNumber otherwise) const {
  raiseError(hostErrorNumber(hostError, name_, otherwise));
}

void FileChannel::openFile(std::string_view name, FileMode mode) {
  if (isOpen()) {
    raiseError(ErrorNumber::fileAlreadyOpen);
  }
  open(normalizeFileName(name, drive_, Wildcards::refused), mode);
}

void FileChannel::openHostFile(std::string_view hostPath, FileMode mode) {
  if (isOpen()) {
    raiseError(ErrorNumber::fileAlreadyOpen);
  }
  open(hostFileName(hostPath), mode);
}

void FileChannel::open(NormalizedName name, FileMode mode) {
  probedMissing_.reset();
  name_ = std::move(name);
  if (name_.name.empty()) {
    // The name ends at a folder: there is no file to open.
    raiseError(ErrorNumber::pathFileAccessError);
  }
  const std::string path = name_.hostPath();
  switch (mode) {
    case FileMode::input:
      openForInput(path);
      break;
    case FileMode::readWrite:
      openForProbe(path);
      break;
    case FileMode::output:
      openForOutput(path);
      break;
  }
  open_ = true;
  mode_ = mode;
  path_ = path;
  outputText_.clear();
  inputPosition_ = 0;
  inputEnd_ = 0;
  endOfFile_ = false;
}

void FileChannel::openForInput(const std::string& path) {
  bool regular = false;
  if (const int failure = openRegularFile(path, O_RDONLY, descriptor_, regular); failure != 0) {
    raiseHostError(failure, ErrorNumber::fileNotFound);
  }
  // A FIFO, a device or a folder is nothing the program can read: it counts as missing.
  if (!regular) {
    raiseError(ErrorNumber::fileNotFound);
  }
}

// Read and write; if the file refuses that, write only; then read only. Nothing is created.
void FileChannel::openForProbe(const std::string& path) {
  bool regular = false;
  int failure = openRegularFile(path, O_RDWR, descriptor_, regular);
  const int refusal = failure;
  for (const int access : {O_WRONLY, O_RDONLY}) {
    if (isAccessRefusal(failure)) {
      failure = openRegularFile(path, access, descriptor_, regular);
    }
  }
  if (failure == ENOENT) {
    probeMissingFile(path);
    return;
  }
  if (failure != 0) {
    raiseHostError(refusal, ErrorNumber::pathFileAccessError);
  }
  if (!regular) {
    raiseError(ErrorNumber::pathFileAccessError);
  }
}

// The probe answers for an empty file where one could be made, and leaves the disk as it was:
// a save then makes the file whole or not at all, and a load has nothing to take away.
void FileChannel::probeMissingFile(const std::string& path) {
  std::string target;
  int failure = followLinks(path, target);
  if (failure == 0 &&
      ::faccessat(AT_FDCWD, folderOf(target).c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    failure = errno;
  }
  if (failure != 0) {
    raiseHostError(failure, ErrorNumber::pathFileAccessError);
  }
  probedMissing_ = name_;
}

// The old file must be one the program may replace; the new text goes beside it. A link is
// written through: the file at its end is replaced and the link stays.
void FileChannel::openForOutput(const std::string& path) {
  bool refused = false;
  if (const int failure = pending_.replace(path, refused); failure != 0) {
    if (refused) {
      raiseError(ErrorNumber::pathFileAccessError);
    }
    raiseHostError(failure, ErrorNumber::tooManyFiles);
  }
  descriptor_ = pending_.descriptor();
}

bool FileChannel::forgetProbedFile(const NormalizedName& pattern) {
  if (!probedMissing_ || probedMissing_->hostDirectory() != pattern.hostDirectory() ||
      !matchesPattern(pattern.name, probedMissing_->name)) {
    return false;
  }
  probedMissing_.reset();
  return true;
}

void FileChannel::release() {
  if (mode_ == FileMode::output) {
    pending_.discard();
  } else if (descriptor_ >= 0) {
    ::close(descriptor_);
  }
  open_ = false;
  descriptor_ = -1;
  path_.clear();
  outputText_.clear();
  inputPosition_ = 0;
  inputEnd_ = 0;
  endOfFile_ = false;
}

void FileChannel::abandonFile() {
  if (isOpen()) {
    release();
  }
}

void FileChannel::closeFile() {
  if (!isOpen()) {
    return;
  }
  if (mode_ != FileMode::output) {
    release();
    return;
  }
  // Everything must reach the disk before the new file takes the old one's place.
  int failure = writeOut(outputText_.size());
  if (failure == 0) {
    failure = pending_.commit();
  }
  release();
  if (failure != 0) {
    raiseHostError(failure, ErrorNumber::deviceIoError);
  }
}

int FileChannel::writeOut(std::size_t count) {
  std::size_t written = 0;
  int failure = 0;
  while (written < count) {
    const ssize_t result = ::write(descriptor_, outputText_.data() + written, count - written);
    if (result < 0) {
      if (errno == EINTR) {
        continue;
      }
      failure = errno;
      break;
    }
    written += static_cast<std::size_t>(result);
  }
  outputText_.erase(0, written);
  return failure;
}

void FileChannel::writeInteger(std::int16_t value) {
  if (!isOpen()) {
    raiseError(ErrorNumber::badFileNameOrNumber);
  }
  if (mode_ != FileMode::output) {
    raiseError(ErrorNumber::badFileMode);
  }
  outputText_ += integerText(value);
  while (outputText_.size() >= outputBufferBytes) {
    if (const int failure = writeOut(outputBufferBytes); failure != 0) {
      raiseHostError(failure, ErrorNumber::deviceIoError);
    }
  }
}

bool FileChannel::fillInput() {
  input_.resize(inputBlockBytes);
  ssize_t count = 0;
  do {
    count = ::read(descriptor_, input_.data(), input_.size());
  } while (count < 0 && errno == EINTR);
  if (count < 0) {
    raiseHostError(errno, ErrorNumber::deviceIoError);
  }
  inputPosition_ = 0;
  inputEnd_ = static_cast<std::size_t>(count);
  return count > 0;
}

int FileChannel::peekByte() {
  if (endOfFile_) {
    return noByte;
  }
  if (inputPosition_ >= inputEnd_ && !fillInput()) {
    endOfFile_ = true;
    return noByte;
  }
  const char byte = input_[inputPosition_];
  if (byte == endOfFileMark) {
    endOfFile_ = true;
    return noByte;
  }
  return static_cast<unsigned char>(byte);
}

void FileChannel::skipSpaces() {
  while (peekByte() == ' ') {
    consumeByte();
  }
}

// One item: spaces skipped, the item up to a space, comma or carriage return (a line feed is
// part of it), spaces skipped, then one comma or one carriage return with its line feed. The
// item is taken a block at a time and never kept.
std::int16_t FileChannel::readInteger() {
  if (!isOpen()) {
    raiseError(ErrorNumber::badFileNameOrNumber);
  }
  if (mode_ == FileMode::output) {
    raiseError(ErrorNumber::inputPastEndOfFile);
  }
  if (mode_ == FileMode::readWrite) {
    raiseError(ErrorNumber::badFileMode);
  }
  skipSpaces();
  if (peekByte() == noByte) {
    raiseError(ErrorNumber::inputPastEndOfFile);
  }
  ItemValue item;
  while (peekByte() != noByte) {
    const char* begin = input_.data() + inputPosition_;
    const char* end = input_.data() + inputEnd_;
    const char* stop = std::find_if(begin, end, endsItem);
    item.add({begin, static_cast<std::size_t>(stop - begin)});
    inputPosition_ += static_cast<std::size_t>(stop - begin);
    if (stop != end) {
      break;
    }
  }
  skipSpaces();
  if (peekByte() == ',') {
    consumeByte();
  } else if (peekByte() == '\r') {
    consumeByte();
    if (peekByte() == '\n') {
      consumeByte();
    }
  }
  return item.value();
}

std::uint32_t FileChannel::fileLength() {
  if (!isOpen()) {
    raiseError(ErrorNumber::badFileNameOrNumber);
  }
  if (descriptor_ < 0) {
    return 0;  // the probe's file that was never made
  }
  if (mode_ == FileMode::output) {
    if (const int failure = writeOut(outputText_.size()); failure != 0) {
      raiseHostError(failure, ErrorNumber::deviceIoError);
    }
  }
  struct stat status {};
  if (::fstat(descriptor_, &status) != 0) {
    raiseHostError(errno, ErrorNumber::deviceIoError);
  }
  constexpr auto largest = std::numeric_limits<std::uint32_t>::max();
  return status.st_size > static_cast<off_t>(largest) ? largest
                                                      : static_cast<std::uint32_t>(status.st_size);
}

bool FileChannel::holdsFile(std::string_view name) const {
  return somethingAt(normalizeFileName(name, drive_, Wildcards::refused));
}

bool FileChannel::holdsHostFile(std::string_view hostPath) {
  return somethingAt(hostFileName(hostPath));
}

}  // namespace pixboard
