// The journal's folder: where it is, what it holds, and its pruning.
#include "host/common/journal_folder.hpp"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace pixboard {

// Works out where the session journals live, lists them, thins them out and names the next one.
// prepareJournal ties the rest together: it finds the folder, creates it, prunes it and only then
// builds the new path, leaving the file itself to its caller. Listing and pruning depend on one
// order, by file name, which stands in for age. No state is kept between calls, so the environment
// and the folder are read afresh.
std::optional<std::filesystem::path> journalFolder() {
  const std::filesystem::path sessions = std::filesystem::path("pixboard") / "sessions";
  const char* state = std::getenv("XDG_STATE_HOME");
  // An empty value makes an empty path, which is not absolute, so it falls through to HOME.
  if (state != nullptr && std::filesystem::path(state).is_absolute()) {
    return std::filesystem::path(state) / sessions;
  }
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') {
    return std::filesystem::path(home) / ".local" / "state" / sessions;
  }
  return std::nullopt;
}

std::vector<JournalFile> journalFiles(const std::filesystem::path& folder) {
  std::vector<JournalFile> files;
  std::error_code error;
  // With the error code passed, a folder that is missing or cannot be opened gives an end
  // iterator, and so an empty list.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    std::error_code ignored;
    if (entry.path().extension() == ".keys" && entry.is_regular_file(ignored)) {
      files.push_back({entry.path(), entry.file_size(ignored)});
    }
  }
  // A directory is walked in no set order; pruneJournals needs this sort to find the oldest at
  // index 0.
  std::sort(files.begin(), files.end(), [](const JournalFile& a, const JournalFile& b) {
    return a.path.filename() < b.path.filename();
  });
  return files;
}

void pruneJournals(const std::filesystem::path& folder, std::size_t files, std::uintmax_t bytes) {
  std::vector<JournalFile> journals = journalFiles(folder);
  std::uintmax_t total = 0;
  for (const JournalFile& journal : journals) {
    total += journal.bytes;
  }
  for (std::size_t oldest = 0; oldest < journals.size(); ++oldest) {
    // Both limits must hold to stop. With 50 journals and `files` 49, index 0 leaves 50, so it is
    // removed; index 1 leaves 49, and the bytes decide. One journal larger than `bytes` goes too,
    // even the newest.
    if (journals.size() - oldest <= files && total <= bytes) {
      break;
    }
    std::error_code ignored;
    std::filesystem::remove(journals[oldest].path, ignored);
    total -= journals[oldest].bytes;
  }
}

std::string journalFileName(std::time_t seconds, int milliseconds, int processId) {
  std::tm local{};
  localtime_r(&seconds, &local);
  char name[64];
  // tm_year counts from 1900 and tm_mon from 0. Leading zeros make text order follow time order:
  // "09" sorts before "10".
  std::snprintf(name, sizeof name, "%04d%02d%02d-%02d%02d%02d.%03d-%d.keys", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                milliseconds, processId);
  return name;
}

std::optional<std::filesystem::path> prepareJournal(std::string& failure) {
  const std::optional<std::filesystem::path> folder = journalFolder();
  if (!folder) {
    failure = "neither XDG_STATE_HOME nor HOME is set";
    return std::nullopt;
  }
  std::error_code error;
  std::filesystem::create_directories(*folder, error);
  if (error) {
    failure = "cannot make " + folder->string() + ": " + error.message();
    return std::nullopt;
  }
  std::filesystem::permissions(*folder, std::filesystem::perms::owner_all, error);
  // 49 old journals and the new one make 50. The byte limit weighs only the old ones.
  pruneJournals(*folder, journalsKept - 1, journalBytesKept);
  const auto now = std::chrono::system_clock::now();
  const auto milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  // Seconds and milliseconds come from one clock reading, so they belong to the same moment.
  return *folder / journalFileName(std::chrono::system_clock::to_time_t(now),
                                   static_cast<int>(milliseconds % 1000), ::getpid());
}

}  // namespace pixboard
