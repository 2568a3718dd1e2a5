// The recording drive: each call passed to the drive below, its answer written as a disk line; a
// file read is written when it is closed, with the bytes the session read.
#include "host/drives/recording_drive.hpp"

#include <algorithm>

#include "host/drives/disk_lines.hpp"
#include "host/host.hpp"

namespace pixboard {
namespace {

// The bare "!" before the name is what ReplayDrive::failureIn() looks for.
std::string failureText(DriveFailure failure) {
  return "! " + std::string(failureName(failure));
}

// Callers build `answer` before the result is looked at, so a number in it may mean nothing after
// a failure; it is then dropped.
std::string answerOr(DriveFailure failure, const std::string& answer) {
  return failure == DriveFailure::none ? answer : failureText(failure);
}

// A file of the drive below whose answers are written down as the session gets them.
class RecordedFile : public DriveFile {
 public:
  // Holds the recording drive by reference and writes to it even while being destroyed, so every
  // file must be closed before the drive goes.
  RecordedFile(RecordingDrive& drive, std::string path, std::unique_ptr<DriveFile> file,
               bool reading)
      : drive_(drive), path_(std::move(path)), file_(std::move(file)), reading_(reading) {}

  // The bytes read, once the file is done with; a recording that cannot be written any more
  // has already said so at an earlier line.
  ~RecordedFile() override {
    // Output and probed files have had their lines written call by call.
    if (!reading_) {
      return;
    }
    // An exception leaving a destructor would end the program, so a failed output is caught here.
    try {
      // Must come before the read line: it writes the "bytes" line for new content, and that has
      // to stand ahead of its first use.
      const int number = drive_.contentNumber(read_);
      drive_.answer(diskQuestion("read", path_),
                    "file " + std::to_string(number) + (ended_ ? "" : " part"));
    } catch (const HostOutputError&) {
    }
  }

  DriveFailure read(std::span<char> bytes, std::size_t& count) override {
    const DriveFailure failure = file_->read(bytes, count);
    read_.append(bytes.data(), count);
    // The end counts as seen only after a read that gives nothing. A session that takes all 10
    // bytes of a file in one read and then closes it is recorded as "part", because it never
    // learned that nothing followed.
    ended_ = ended_ || (failure == DriveFailure::none && count == 0);
    return failure;
  }
  DriveFailure write(std::string_view bytes, std::size_t& written) override {
    const DriveFailure failure = file_->write(bytes, written);
    // The count is written even with a failure, since part of the text may have gone in: "5 !
    // NAME" means five bytes were taken before it failed.
    drive_.answer(diskQuestion("write", path_),
                  std::to_string(written) +
                      (failure == DriveFailure::none ? "" : " " + failureText(failure)));
    return failure;
  }
  DriveFailure length(std::uint64_t& bytes) override {
    const DriveFailure failure = file_->length(bytes);
    drive_.answer(diskQuestion("length", path_), answerOr(failure, std::to_string(bytes)));
    return failure;
  }
  DriveFailure commit() override {
    const DriveFailure failure = file_->commit();
    drive_.answer(diskQuestion("commit", path_), answerOr(failure, "ok"));
    return failure;
  }

 private:
  RecordingDrive& drive_;
  std::string path_;
  std::unique_ptr<DriveFile> file_;
  bool reading_;
  std::string read_;
  bool ended_ = false;
};

}  // namespace

// root_ is asked of below_, not of the moved-from parameter, which needs below_ to be declared
// first. Root and current directory are asked once and kept, so later questions about them write
// no lines.
RecordingDrive::RecordingDrive(DrivePointer below, LineWriter write)
    : below_(std::move(below)), write_(std::move(write)), root_(below_->root()) {
  currentFailure_ = below_->currentDirectory(current_);
  answer("root", quotedText(root_));
  answer("cwd", answerOr(currentFailure_, quotedText(current_)));
}

// Every line passes through here. The replay takes an item to end at the first ">", so neither
// part may hold a bare one.
void RecordingDrive::answer(const std::string& question, const std::string& answer) {
  write_("<disk " + question + " " + answer + ">\n");
}

void RecordingDrive::noteDataFolder(const std::string& folder) {
  answer("data", quotedText(folder));
  // Goes on down only while the drive directly below is a recording one; another kind in between
  // ends the chain.
  if (auto* recording = dynamic_cast<RecordingDrive*>(below_.get())) {
    recording->noteDataFolder(folder);
  }
}

// Numbers run from 1: the size is read before the insertion. Contents A, B, A give 1, 2, 1 and
// just two "bytes" lines, as emplace() leaves a known content with its old number. The contents
// are the keys, so each distinct one stays in memory as long as the drive.
int RecordingDrive::contentNumber(const std::string& bytes) {
  const auto [found, added] = contents_.emplace(bytes, static_cast<int>(contents_.size()) + 1);
  if (added) {
    answer("bytes " + std::to_string(found->second), quotedText(bytes));
  }
  return found->second;
}

// The current directory is the launch's: the replay gives the one the header holds.
DriveFailure RecordingDrive::currentDirectory(std::string& path) {
  path = current_;
  return currentFailure_;
}

bool RecordingDrive::holds(const std::string& path) {
  const bool held = below_->holds(path);
  answer(diskQuestion("holds", path), held ? "yes" : "no");
  return held;
}

bool RecordingDrive::isFolder(const std::string& path) {
  const bool folder = below_->isFolder(path);
  answer(diskQuestion("folder", path), folder ? "yes" : "no");
  return folder;
}

DriveFailure RecordingDrive::openForReading(const std::string& path,
                                            std::unique_ptr<DriveFile>& file) {
  std::unique_ptr<DriveFile> opened;
  const DriveFailure failure = below_->openForReading(path, opened);
  if (failure != DriveFailure::none) {
    answer(diskQuestion("read", path), failureText(failure));
    return failure;
  }
  // No line is written for a success yet: how much will be read is not known until the file is
  // destroyed. Read lines therefore stand in the order of closing, not of opening.
  file = std::make_unique<RecordedFile>(*this, path, std::move(opened), true);
  return failure;
}

DriveFailure RecordingDrive::openForProbe(const std::string& path,
                                          std::unique_ptr<DriveFile>& file) {
  std::unique_ptr<DriveFile> opened;
  const DriveFailure failure = below_->openForProbe(path, opened);
  // Three outcomes share the line: a failure, "file", or "none" for a path that is free.
  answer(diskQuestion("probe", path), answerOr(failure, opened ? "file" : "none"));
  if (opened) {
    // Not marked as reading, so what is read from a probed file is not recorded, only answers such
    // as its length.
    file = std::make_unique<RecordedFile>(*this, path, std::move(opened), false);
  }
  return failure;
}

DriveFailure RecordingDrive::openForReplacing(const std::string& path,
                                              std::unique_ptr<DriveFile>& file) {
  std::unique_ptr<DriveFile> opened;
  const DriveFailure failure = below_->openForReplacing(path, opened);
  answer(diskQuestion("replace", path), answerOr(failure, "ok"));
  if (opened) {
    file = std::make_unique<RecordedFile>(*this, path, std::move(opened), false);
  }
  return failure;
}

DriveFailure RecordingDrive::list(const std::string& folder, const NameFilter& filter,
                                  std::vector<DriveEntry>& entries) {
  const DriveFailure failure = below_->list(folder, filter, entries);
  // Written in the order of the names, for the reader; the services sort them anyway.
  std::vector<DriveEntry> sorted = entries;
  // Only the copy is sorted; the session gets the entries in the order the drive below gave them.
  std::sort(sorted.begin(), sorted.end(),
            [](const DriveEntry& a, const DriveEntry& b) { return a.name < b.name; });
  std::string names;
  for (const DriveEntry& entry : sorted) {
    // A folder is told by a slash inside the quotes, a read-only mark by a bare word after them: a
    // read-only "a.txt" and a folder "art" give "a.txt" ro "art/".
    names += (names.empty() ? "" : " ") + quotedText(entry.name + (entry.folder ? "/" : "")) +
             (entry.readOnly ? " ro" : "");
  }
  // Of the filter only its pattern is written, so a replay finds this answer by folder and pattern
  // together.
  answer(diskQuestion("list", folder, filter.pattern), answerOr(failure, names));
  return failure;
}

DriveFailure RecordingDrive::remove(const std::string& path) {
  const DriveFailure failure = below_->remove(path);
  answer(diskQuestion("remove", path), answerOr(failure, "ok"));
  return failure;
}

DriveFailure RecordingDrive::freeBytes(const std::string& folder, std::uint64_t& bytes) {
  const DriveFailure failure = below_->freeBytes(folder, bytes);
  answer(diskQuestion("free", folder), answerOr(failure, std::to_string(bytes)));
  return failure;
}

}  // namespace pixboard
