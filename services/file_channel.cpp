// Channel 1: opening in the three modes, the buffers, the integer text of image files, and the
// write-beside-then-replace that keeps the old file whole when a save fails.
#include "services/file_channel.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace pixboard {
namespace {

constexpr char endOfFileMark = 26;  // Ctrl-Z ends a file's text wherever it stands
constexpr int noByte = -1;

bool isDigit(char character) {
  return character >= '0' && character <= '9';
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

void FileChannel::raiseDriveError(DriveFailure failure, ErrorNumber otherwise) const {
  raiseError(driveErrorNumber(failure, name_, *drive_, otherwise));
}

void FileChannel::openFile(std::string_view name, FileMode mode) {
  if (isOpen()) {
    raiseError(ErrorNumber::fileAlreadyOpen);
  }
  open(normalizeFileName(name, *drive_, Wildcards::refused), mode);
}

void FileChannel::openHostFile(std::string_view hostPath, FileMode mode) {
  if (isOpen()) {
    raiseError(ErrorNumber::fileAlreadyOpen);
  }
  open(hostFileName(hostPath, *drive_), mode);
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
  const DriveFailure failure = drive_->openForReading(path, file_);
  // A FIFO, a device or a folder is nothing the program can read: it counts as missing.
  if (failure == DriveFailure::notRegularFile) {
    raiseError(ErrorNumber::fileNotFound);
  }
  if (failure != DriveFailure::none) {
    raiseDriveError(failure, ErrorNumber::fileNotFound);
  }
}

// The probe answers for an empty file where one could be made, and leaves the disk as it was:
// a save then makes the file whole or not at all, and a load has nothing to take away.
void FileChannel::openForProbe(const std::string& path) {
  const DriveFailure failure = drive_->openForProbe(path, file_);
  if (failure != DriveFailure::none) {
    raiseDriveError(failure, ErrorNumber::pathFileAccessError);
  }
  if (!file_) {
    probedMissing_ = name_;
  }
}

// The old file must be one the program may replace; the new text goes beside it. A link is
// written through: the file at its end is replaced and the link stays.
void FileChannel::openForOutput(const std::string& path) {
  if (const DriveFailure failure = drive_->openForReplacing(path, file_);
      failure != DriveFailure::none) {
    raiseDriveError(failure, ErrorNumber::tooManyFiles);
  }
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
  file_.reset();
  open_ = false;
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
  DriveFailure failure = writeOut(outputText_.size());
  if (failure == DriveFailure::none) {
    failure = file_->commit();
  }
  release();
  if (failure != DriveFailure::none) {
    raiseDriveError(failure, ErrorNumber::deviceIoError);
  }
}

DriveFailure FileChannel::writeOut(std::size_t count) {
  std::size_t written = 0;
  const DriveFailure failure = file_->write({outputText_.data(), count}, written);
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
    if (const DriveFailure failure = writeOut(outputBufferBytes); failure != DriveFailure::none) {
      raiseDriveError(failure, ErrorNumber::deviceIoError);
    }
  }
}

bool FileChannel::fillInput() {
  if (!input_) {
    // Not zeroed, as make_unique_for_overwrite would leave it (the page's library lacks that).
    input_.reset(new char[inputBlockBytes]);
  }
  std::size_t count = 0;
  if (const DriveFailure failure = file_->read({input_.get(), inputBlockBytes}, count);
      failure != DriveFailure::none) {
    raiseDriveError(failure, ErrorNumber::deviceIoError);
  }
  inputPosition_ = 0;
  inputEnd_ = count;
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
    const char* begin = input_.get() + inputPosition_;
    const char* end = input_.get() + inputEnd_;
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
  if (!file_) {
    return 0;  // the probe's file that was never made
  }
  if (mode_ == FileMode::output) {
    if (const DriveFailure failure = writeOut(outputText_.size()); failure != DriveFailure::none) {
      raiseDriveError(failure, ErrorNumber::deviceIoError);
    }
  }
  std::uint64_t length = 0;
  if (const DriveFailure failure = file_->length(length); failure != DriveFailure::none) {
    raiseDriveError(failure, ErrorNumber::deviceIoError);
  }
  constexpr auto largest = std::numeric_limits<std::uint32_t>::max();
  return length > largest ? largest : static_cast<std::uint32_t>(length);
}

bool FileChannel::holdsFile(std::string_view name) const {
  return drive_->holds(normalizeFileName(name, *drive_, Wildcards::refused).hostPath());
}

bool FileChannel::holdsHostFile(std::string_view hostPath) const {
  return drive_->holds(hostFileName(hostPath, *drive_).hostPath());
}

}  // namespace pixboard
