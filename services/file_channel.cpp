// Channel 1: opening in the three modes, the 512-byte buffers, the integer text of image files,
// and the write-beside-then-replace that keeps the old file whole when a save fails.
#include "services/file_channel.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <utility>

namespace pixboard {
namespace {

constexpr char endOfFileMark = 26;  // Ctrl-Z ends a file's text wherever it stands
constexpr int noByte = -1;

// An output file's text is gathered under this name in the target's folder until it is
// complete; the leading dot keeps it out of the listing.
constexpr std::string_view writeNamePrefix = ".PIXBOARD-";

// The read-only attribute of the program's files is the owner's write permission.
bool isReadOnly(const struct stat& status) {
  return (status.st_mode & S_IWUSR) == 0;
}

mode_t defaultFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool somethingAt(const NormalizedName& name) {
  struct stat status {};
  return ::stat(name.hostPath().c_str(), &status) == 0 || errno != ENOENT;
}

bool isDigit(char character) {
  return character >= '0' && character <= '9';
}

// An integer in the channel's text: sign character (space or "-"), digits, one space.
std::string integerText(std::int16_t value) {
  const int whole = value;
  return (whole < 0 ? "-" : " ") + std::to_string(whole < 0 ? -whole : whole) + " ";
}

// The value of one item: leading spaces, tabs and line feeds skipped, an optional sign, digits
// with an optional fraction (rounded to the nearest whole number, halves to even); whatever
// follows is ignored, and an item without digits is 0.
std::int16_t itemValue(std::string_view item) {
  std::size_t at = item.find_first_not_of(" \t\n");
  if (at == std::string_view::npos) {
    return 0;
  }
  bool negative = false;
  if (item[at] == '+' || item[at] == '-') {
    negative = item[at] == '-';
    ++at;
  }
  // Beyond this the value overflows whatever the fraction, so the digits need not be kept.
  constexpr long long bound = 100000;
  long long whole = 0;
  for (; at < item.size() && isDigit(item[at]); ++at) {
    whole = std::min(bound, whole * 10 + (item[at] - '0'));
  }
  if (at < item.size() && item[at] == '.') {
    ++at;
    const std::size_t fractionStart = at;
    while (at < item.size() && isDigit(item[at])) {
      ++at;
    }
    const std::string_view fraction = item.substr(fractionStart, at - fractionStart);
    if (!fraction.empty()) {
      const bool moreThanHalf =
          fraction[0] > '5' ||
          (fraction[0] == '5' && fraction.find_first_not_of('0', 1) != std::string_view::npos);
      const bool exactlyHalf =
          fraction[0] == '5' && fraction.find_first_not_of('0', 1) == std::string_view::npos;
      if (moreThanHalf || (exactlyHalf && whole % 2 == 1)) {
        whole = std::min(bound, whole + 1);
      }
    }
  }
  const long long value = negative ? -whole : whole;
  if (value < std::numeric_limits<std::int16_t>::min() ||
      value > std::numeric_limits<std::int16_t>::max()) {
    raiseError(ErrorNumber::overflow);
  }
  return static_cast<std::int16_t>(value);
}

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
  open(normalizeFileName(name, currentHostDirectory(), Wildcards::refused), mode);
}

void FileChannel::openHostFile(std::string_view hostPath, FileMode mode) {
  if (isOpen()) {
    raiseError(ErrorNumber::fileAlreadyOpen);
  }
  open(hostFileName(hostPath), mode);
}

void FileChannel::open(NormalizedName name, FileMode mode) {
  name_ = std::move(name);
  if (name_.name.empty()) {
    // The name ends at a folder: there is no file to open.
    raiseError(ErrorNumber::pathFileAccessError);
  }
  const std::string path = name_.hostPath();
  int descriptor = -1;
  std::string writePath;

  if (mode == FileMode::input) {
    descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
      raiseHostError(errno, ErrorNumber::fileNotFound);
    }
  } else if (mode == FileMode::readWrite) {
    // Read and write; if the file refuses that, write only; then read only.
    const bool existed = ::access(path.c_str(), F_OK) == 0;
    descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    const int refusal = errno;
    if (descriptor < 0 && (refusal == EACCES || refusal == EPERM || refusal == EROFS)) {
      descriptor = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
      if (descriptor < 0) {
        descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      }
    }
    if (descriptor < 0) {
      raiseHostError(refusal, ErrorNumber::pathFileAccessError);
    }
    probeCreatedPath_ = existed ? "" : path;
  } else {
    // The old file must be one the program may replace; the new text goes beside it.
    struct stat status {};
    mode_t fileMode = defaultFileMode();
    if (::stat(path.c_str(), &status) == 0) {
      if (S_ISDIR(status.st_mode) || isReadOnly(status)) {
        raiseError(ErrorNumber::pathFileAccessError);
      }
      fileMode = status.st_mode & 07777;
    } else if (errno != ENOENT) {
      raiseHostError(errno, ErrorNumber::pathFileAccessError);
    }
    const std::string folder = name_.hostDirectory();
    writePath = (folder == "/" ? "" : folder) + "/" + std::string(writeNamePrefix) + "XXXXXX";
    descriptor = ::mkostemp(writePath.data(), O_CLOEXEC);
    if (descriptor < 0) {
      raiseHostError(errno, ErrorNumber::tooManyFiles);
    }
    if (::fchmod(descriptor, fileMode) != 0) {
      const int failure = errno;
      ::close(descriptor);
      ::unlink(writePath.c_str());
      raiseHostError(failure, ErrorNumber::pathFileAccessError);
    }
  }

  struct stat opened {};
  if (::fstat(descriptor, &opened) != 0 || S_ISDIR(opened.st_mode)) {
    ::close(descriptor);
    raiseError(ErrorNumber::pathFileAccessError);
  }
  if (mode != FileMode::readWrite && path != probeCreatedPath_) {
    probeCreatedPath_.clear();
  }
  descriptor_ = descriptor;
  mode_ = mode;
  path_ = path;
  writePath_ = writePath;
  buffer_.clear();
  bufferPosition_ = 0;
  endOfFile_ = false;
}

void FileChannel::release() {
  ::close(descriptor_);
  if (!writePath_.empty()) {
    ::unlink(writePath_.c_str());
    // A save that failed leaves no file where there was none: the empty file that the probe
    // made for it goes too.
    struct stat status {};
    if (path_ == probeCreatedPath_ && ::stat(path_.c_str(), &status) == 0 && status.st_size == 0) {
      ::unlink(path_.c_str());
    }
    probeCreatedPath_.clear();
  }
  descriptor_ = -1;
  path_.clear();
  writePath_.clear();
  buffer_.clear();
  bufferPosition_ = 0;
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
  // Everything must reach the disk before the new file takes the old one's name.
  int failure = writeOut(buffer_.size());
  if (failure == 0 && ::fsync(descriptor_) != 0) {
    failure = errno;
  }
  if (failure == 0 && ::rename(writePath_.c_str(), path_.c_str()) != 0) {
    failure = errno;
  }
  if (failure == 0) {
    writePath_.clear();
    probeCreatedPath_.clear();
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
    const ssize_t result = ::write(descriptor_, buffer_.data() + written, count - written);
    if (result < 0) {
      if (errno == EINTR) {
        continue;
      }
      failure = errno;
      break;
    }
    written += static_cast<std::size_t>(result);
  }
  buffer_.erase(0, written);
  return failure;
}

void FileChannel::writeInteger(std::int16_t value) {
  if (!isOpen()) {
    raiseError(ErrorNumber::badFileNameOrNumber);
  }
  if (mode_ != FileMode::output) {
    raiseError(ErrorNumber::badFileMode);
  }
  buffer_ += integerText(value);
  while (buffer_.size() >= fileBufferBytes) {
    if (const int failure = writeOut(fileBufferBytes); failure != 0) {
      raiseHostError(failure, ErrorNumber::deviceIoError);
    }
  }
}

bool FileChannel::fillBuffer() {
  buffer_.resize(fileBufferBytes);
  ssize_t count = 0;
  do {
    count = ::read(descriptor_, buffer_.data(), fileBufferBytes);
  } while (count < 0 && errno == EINTR);
  if (count < 0) {
    const int failure = errno;
    buffer_.clear();
    raiseHostError(failure, ErrorNumber::deviceIoError);
  }
  buffer_.resize(static_cast<std::size_t>(count));
  bufferPosition_ = 0;
  return count > 0;
}

int FileChannel::peekByte() {
  if (endOfFile_) {
    return noByte;
  }
  if (bufferPosition_ >= buffer_.size() && !fillBuffer()) {
    endOfFile_ = true;
    return noByte;
  }
  const char byte = buffer_[bufferPosition_];
  if (byte == endOfFileMark) {
    endOfFile_ = true;
    return noByte;
  }
  return static_cast<unsigned char>(byte);
}

// One item: spaces skipped, the item up to a space, comma or carriage return (a line feed is
// part of it), spaces skipped, then one comma or one carriage return with its line feed.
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
  while (peekByte() == ' ') {
    consumeByte();
  }
  if (peekByte() == noByte) {
    raiseError(ErrorNumber::inputPastEndOfFile);
  }
  std::string item;
  for (int byte = peekByte(); byte != noByte && byte != ' ' && byte != ',' && byte != '\r';
       byte = peekByte()) {
    item += static_cast<char>(byte);
    consumeByte();
  }
  while (peekByte() == ' ') {
    consumeByte();
  }
  if (peekByte() == ',') {
    consumeByte();
  } else if (peekByte() == '\r') {
    consumeByte();
    if (peekByte() == '\n') {
      consumeByte();
    }
  }
  return itemValue(item);
}

std::uint32_t FileChannel::fileLength() {
  if (!isOpen()) {
    raiseError(ErrorNumber::badFileNameOrNumber);
  }
  if (mode_ == FileMode::output) {
    if (const int failure = writeOut(buffer_.size()); failure != 0) {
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

bool FileChannel::holdsFile(std::string_view name) {
  return somethingAt(normalizeFileName(name, currentHostDirectory(), Wildcards::refused));
}

bool FileChannel::holdsHostFile(std::string_view hostPath) {
  return somethingAt(hostFileName(hostPath));
}

}  // namespace pixboard
