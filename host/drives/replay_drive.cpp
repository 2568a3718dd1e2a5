// The replay drive: the disk lines read once into queues of answers by question, each question's
// answers given in the order they were recorded.
#include "host/drives/replay_drive.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <stdexcept>

namespace pixboard {
namespace {

// The space is part of the mark, and both the check for a disk and the scan of the recording
// depend on it.
constexpr std::string_view diskItem = "<disk ";

// Thrown when the recording itself cannot be understood; a question it holds no answer for ends in
// a ReplayDeparture instead.
[[noreturn]] void malformed(const std::string& message) {
  throw std::invalid_argument("disk line: " + message);
}

// A file read in the recording: its bytes as the session read them; a read past them, when the
// recording read only part of the file, is a question it never answered.
class ReplayedFile : public DriveFile {
 public:
  ReplayedFile(ReplayDrive& drive, std::string path, std::string bytes, bool whole)
      : drive_(drive), path_(std::move(path)), bytes_(std::move(bytes)), whole_(whole) {}
  DriveFailure read(std::span<char> bytes, std::size_t& count) override {
    count = std::min(bytes.size(), bytes_.size() - position_);
    // What followed the recorded part is unknown, so it cannot pass for the end of the file. Ten
    // bytes marked "part" and read eight at a time give 8, 2, and then a departure; a whole file
    // gives 0 there. An empty buffer asks for nothing and never departs.
    if (count == 0 && !whole_ && !bytes.empty()) {
      drive_.depart(diskQuestion("read", path_) + " past its " + std::to_string(bytes_.size()) +
                    " bytes");
    }
    std::memcpy(bytes.data(), bytes_.data() + position_, count);
    position_ += count;
    return DriveFailure::none;
  }
  DriveFailure write(std::string_view, std::size_t& written) override {
    written = 0;
    return DriveFailure::refused;
  }
  DriveFailure length(std::uint64_t& bytes) override {
    // Taken from the recorded answers, not from bytes_, which is empty for a probed file. Each
    // call uses up one answer.
    const std::vector<DiskToken> answer = drive_.answerTo(diskQuestion("length", path_));
    return lengthFrom(answer, bytes);
  }
  DriveFailure commit() override { return DriveFailure::none; }

 protected:
  DriveFailure lengthFrom(const std::vector<DiskToken>& answer, std::uint64_t& bytes) {
    if (const DriveFailure failure = ReplayDrive::failureIn(answer);
        failure != DriveFailure::none) {
      return failure;
    }
    bytes = answer.empty() ? 0 : std::stoull(answer.front().text);
    return DriveFailure::none;
  }

  ReplayDrive& drive_;
  std::string path_;

 private:
  std::string bytes_;
  bool whole_;
  std::size_t position_ = 0;
};

// An output file: its writes answered as recorded, its text kept by the drive at its commit.
class ReplayedOutput : public ReplayedFile {
 public:
  // The base gets no bytes and counts as whole, so reading an output file finds its end at once.
  ReplayedOutput(ReplayDrive& drive, std::string path)
      : ReplayedFile(drive, std::move(path), {}, true) {}
  DriveFailure write(std::string_view bytes, std::size_t& written) override {
    const std::vector<DiskToken> answer = drive_.answerTo(diskQuestion("write", path_));
    // Capped at what is offered now: a recorded 5 against a write of 3 gives 3, so the count never
    // claims more than the caller passed.
    written = std::min<std::size_t>(bytes.size(), answer.empty() ? 0 : std::stoull(answer[0].text));
    text_.append(bytes.substr(0, written));
    // The failure, if there is one, stands after the count, hence the 1.
    return ReplayDrive::failureIn(answer, 1);
  }
  DriveFailure commit() override {
    const DriveFailure failure =
        ReplayDrive::failureIn(drive_.answerTo(diskQuestion("commit", path_)));
    if (failure == DriveFailure::none) {
      // The text reaches the drive only when the recorded commit succeeded.
      drive_.keep(path_, std::move(text_));
    }
    return failure;
  }

 private:
  std::string text_;
};

}  // namespace

bool ReplayDrive::carriesDisk(std::string_view script) {
  return script.find(diskItem) != std::string_view::npos;
}

// Text between the items is passed over, so disk lines can stand among others. All of them are
// read before the first question, so a "bytes" line need not come before the read that names it.
// where_ is called only when the replay departs, and so tells the place reached by then.
ReplayDrive::ReplayDrive(std::string_view recording, Whereabouts where) : where_(std::move(where)) {
  for (std::size_t at = recording.find(diskItem); at != std::string_view::npos;
       at = recording.find(diskItem, at)) {
    const std::size_t close = recording.find('>', at);
    if (close == std::string_view::npos) {
      break;  // a recording cut off inside its last line
    }
    // Passes on what lies between the mark and the ">": <disk holds "/a" yes> becomes holds "/a"
    // yes.
    take(recording.substr(at + diskItem.size(), close - at - diskItem.size()));
    at = close;
  }
}

// Splits an item into its operation, the quoted words of the question and the answer. Contents and
// header items go to fields of their own; the rest joins the queue of its question.
void ReplayDrive::take(std::string_view item) {
  std::vector<DiskToken> tokens = diskTokens(item);
  if (tokens.empty() || tokens.front().quoted) {
    malformed("no operation in <disk " + std::string(item) + ">");
  }
  const std::string operation = tokens.front().text;
  if (operation == "bytes") {
    if (tokens.size() != 3 || !tokens[2].quoted) {
      malformed("<disk bytes N \"...\"> wants a number and quoted bytes");
    }
    // Keyed by the number as text, so the read line must spell it the same way; a number given
    // twice keeps the later bytes.
    contents_[tokens[1].text] = std::move(tokens[2].text);
    return;
  }
  const std::size_t words = questionWords(operation);
  // The count is tested first, or the iterators could run past the end.
  if (tokens.size() < 1 + words ||
      !std::all_of(tokens.begin() + 1, tokens.begin() + 1 + static_cast<long>(words),
                   [](const DiskToken& token) { return token.quoted; })) {
    malformed("<disk " + std::string(item) + "> lacks its quoted path");
  }
  // With list "/art" "*" "a" ro the two quoted words after the operation are the question, and "a"
  // ro is the answer.
  std::vector<DiskToken> answer(tokens.begin() + 1 + static_cast<long>(words), tokens.end());
  if (operation == "root" || operation == "cwd" || operation == "data") {
    const DriveFailure failure = failureIn(answer);
    // A failure is accepted in place of the quoted path, as the current directory may have had
    // none to give.
    if (answer.empty() || (failure == DriveFailure::none && !answer.front().quoted)) {
      malformed("<disk " + operation + "> wants a quoted path");
    }
    if (operation == "data") {
      dataFolder_ = answer[0].text;
      return;
    }
    (operation == "root" ? root_ : current_) = failure == DriveFailure::none ? answer[0].text : "";
    if (operation == "cwd") {
      currentFailure_ = failure;
    }
    return;
  }
  const bool counted = operation == "write" || operation == "length" || operation == "free";
  // Checked here so that the later std::stoull calls can count on digits. Nineteen of them are at
  // most 9999999999999999999, which fits in 64 unsigned bits; twenty might not. In "5 ! NAME" the
  // failure is not in front, so the 5 is still checked.
  if (counted && failureIn(answer) == DriveFailure::none &&
      (answer.empty() || answer[0].quoted || answer[0].text.empty() || answer[0].text.size() > 19 ||
       answer[0].text.find_first_not_of("0123456789") != std::string::npos)) {
    malformed("<disk " + std::string(item) + "> wants a whole number");
  }
  // Rebuilt with quotedText() because answerTo() looks up the exact text: it must match what
  // diskQuestion() makes, or the answer is never found.
  std::string question = operation;
  for (std::size_t i = 1; i <= words; ++i) {
    question += " " + quotedText(tokens[i].text);
  }
  answers_[question].push_back(std::move(answer));
}

// Uses up the oldest answer. If "holds" was recorded as no and then yes for a path, two calls give
// them in that order and a third departs.
std::vector<DiskToken> ReplayDrive::answerTo(const std::string& question) {
  const auto found = answers_.find(question);
  if (found == answers_.end() || found->second.empty()) {
    // depart() throws, so the lines below run only with an answer in the queue.
    depart(question);
  }
  std::vector<DiskToken> answer = std::move(found->second.front());
  found->second.pop_front();
  return answer;
}

void ReplayDrive::depart(const std::string& question) const {
  throw ReplayDeparture("the replay left its recording " + where_() +
                        ": the recording never answered " + question +
                        " (give --drive-c DIR to replay on a folder)");
}

// A failure is a bare "!" at `at` with a name after it. A quoted "!" is a file's name in a
// listing, and a "!" with nothing after it counts as no failure. A name that is not known becomes
// other.
DriveFailure ReplayDrive::failureIn(const std::vector<DiskToken>& answer, std::size_t at) {
  if (answer.size() <= at + 1 || answer[at].quoted || answer[at].text != "!") {
    return DriveFailure::none;
  }
  return failureNamed(answer[at + 1].text).value_or(DriveFailure::other);
}

bool ReplayDrive::yesOrNo(const std::string& question) {
  const std::vector<DiskToken> answer = answerTo(question);
  // Whatever is not "yes" counts as no, an empty answer too.
  return !answer.empty() && answer.front().text == "yes";
}

DriveFailure ReplayDrive::currentDirectory(std::string& path) {
  // From the header, not from a queue, so it can be asked any number of times.
  path = current_;
  return currentFailure_;
}

bool ReplayDrive::holds(const std::string& path) {
  return yesOrNo(diskQuestion("holds", path));
}

bool ReplayDrive::isFolder(const std::string& path) {
  return yesOrNo(diskQuestion("folder", path));
}

DriveFailure ReplayDrive::openForReading(const std::string& path,
                                         std::unique_ptr<DriveFile>& file) {
  const std::string question = diskQuestion("read", path);
  const std::vector<DiskToken> answer = answerTo(question);
  if (const DriveFailure failure = failureIn(answer); failure != DriveFailure::none) {
    return failure;
  }
  const auto content = answer.size() >= 2 ? contents_.find(answer[1].text) : contents_.end();
  // Noticed only when the file is opened: a recording with this gap still loads.
  if (content == contents_.end()) {
    malformed("<disk " + question + "> names bytes the recording lacks");
  }
  // The answer reads "file", the number, then "part" if the end was not reached.
  const bool whole = answer.size() < 3 || answer[2].text != "part";
  file = std::make_unique<ReplayedFile>(*this, path, content->second, whole);
  return DriveFailure::none;
}

DriveFailure ReplayDrive::openForProbe(const std::string& path, std::unique_ptr<DriveFile>& file) {
  const std::vector<DiskToken> answer = answerTo(diskQuestion("probe", path));
  if (const DriveFailure failure = failureIn(answer); failure != DriveFailure::none) {
    return failure;
  }
  if (!answer.empty() && answer.front().text == "file") {
    // A probe recorded no bytes, so the file is empty to a reader; its length still comes from the
    // recorded answers.
    file = std::make_unique<ReplayedFile>(*this, path, std::string(), true);
  }
  return DriveFailure::none;
}

DriveFailure ReplayDrive::openForReplacing(const std::string& path,
                                           std::unique_ptr<DriveFile>& file) {
  const DriveFailure failure = failureIn(answerTo(diskQuestion("replace", path)));
  if (failure == DriveFailure::none) {
    file = std::make_unique<ReplayedOutput>(*this, path);
  }
  return failure;
}

DriveFailure ReplayDrive::list(const std::string& folder, const NameFilter& filter,
                               std::vector<DriveEntry>& entries) {
  const std::vector<DiskToken> answer = answerTo(diskQuestion("list", folder, filter.pattern));
  // Emptied before the failure is looked at, so a failed listing leaves no old entries behind.
  entries.clear();
  if (const DriveFailure failure = failureIn(answer); failure != DriveFailure::none) {
    return failure;
  }
  for (const DiskToken& token : answer) {
    if (!token.quoted) {
      // A bare "ro" belongs to the name before it; a file called ro comes quoted and is taken as a
      // name. Other bare words are skipped.
      if (token.text == "ro" && !entries.empty()) {
        entries.back().readOnly = true;
      }
      continue;
    }
    DriveEntry entry{token.text};
    // The slash is the recording's sign for a folder, not part of the name, so it is taken off
    // again.
    if (entry.name.ends_with('/')) {
      entry.name.pop_back();
      entry.folder = true;
    }
    entries.push_back(std::move(entry));
  }
  return DriveFailure::none;
}

DriveFailure ReplayDrive::remove(const std::string& path) {
  const DriveFailure failure = failureIn(answerTo(diskQuestion("remove", path)));
  if (failure == DriveFailure::none) {
    // Text saved under this path goes with the file; for a path never saved, erase() does nothing.
    saved_.erase(path);
  }
  return failure;
}

DriveFailure ReplayDrive::freeBytes(const std::string& folder, std::uint64_t& bytes) {
  const std::vector<DiskToken> answer = answerTo(diskQuestion("free", folder));
  if (const DriveFailure failure = failureIn(answer); failure != DriveFailure::none) {
    return failure;
  }
  bytes = answer.empty() ? 0 : std::stoull(answer.front().text);
  return DriveFailure::none;
}

}  // namespace pixboard
