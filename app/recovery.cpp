// The recovery of journaled sessions: each replayed on an overlay of the folder it ran in.
#include "app/recovery.hpp"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <vector>

#include "app/journal_replay.hpp"
#include "convert/conversion_error.hpp"
#include "convert/drawing_file.hpp"
#include "host/common/journal_folder.hpp"
#include "host/headless/key_script_file.hpp"

namespace pixboard {
namespace {

constexpr std::size_t maximumBaseLength = 8;  // of an 8.3 name

// "20261221-183012.345-4242.keys" as "2026-12-21 18:30:12".
std::string startOf(const std::filesystem::path& journal) {
  // The length test comes first, so the look at index 8 and the six slices below stay inside the
  // name. A name that is shorter, or has no dash after its first eight characters, is shown whole.
  // Whether the other characters are digits is not checked.
  const std::string name = journal.filename().string();
  if (name.size() < 15 || name[8] != '-') {
    return name;
  }
  return name.substr(0, 4) + "-" + name.substr(4, 2) + "-" + name.substr(6, 2) + " " +
         name.substr(9, 2) + ":" + name.substr(11, 2) + ":" + name.substr(13, 2);
}

// Fractions of a second are cut off, not rounded, and hours are neither padded nor wrapped into
// days: 3725.9 gives 3725, shown as 1:02:05.
std::string lengthText(double seconds) {
  const auto whole = static_cast<long long>(seconds);
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
  return text;
}

// A null `timelapse` asks for the replay alone. Failures leave as exceptions, so each caller makes
// this call inside a try block.
JournalReplay replayFile(const std::filesystem::path& journal, const std::string& dataFolder,
                         Timelapse* timelapse = nullptr) {
  return replayJournal(readKeyScriptFile(journal.string()), dataFolder, timelapse);
}

// Lists the newest session first by walking `journals`, whose last element is the latest, from its
// end. Each row costs a full replay of its session, since only the replay tells whether a picture
// was left and kept.
int listSessions(const std::vector<JournalFile>& journals, const std::string& dataFolder,
                 std::ostream& out, std::ostream& errors) {
  out << "  N  started              length    keys  last picture\n";
  for (std::size_t n = 1; n <= journals.size(); ++n) {
    // With five journals, N = 1 is journals[4] and N = 5 is journals[0]. recoverCommand counts the
    // same way, and the two must stay in step for a listed number to pick the right session.
    const std::filesystem::path& journal = journals[journals.size() - n].path;
    char line[128];
    try {
      const JournalSummary summary = summarizeJournal(readKeyScriptFile(journal.string()));
      const JournalReplay replay = replayFile(journal, dataFolder);
      const char* state = !replay.lastPicture ? "none" : replay.pictureKept ? "saved" : "NOT SAVED";
      std::snprintf(line, sizeof line, "%3zu  %-19s  %8s  %6zu  %s\n", n, startOf(journal).c_str(),
                    lengthText(summary.lengthSeconds).c_str(), summary.keys, state);
    } catch (const std::invalid_argument& error) {
      // A session that fails gets a message instead of a row, but its number is still used up, so
      // the rows after it keep the numbers recoverCommand expects. The listing still returns 0.
      errors << "pixboard: " << journal.string() << ": " << error.what() << '\n';
      continue;
    } catch (const HostOutputError& error) {
      errors << "pixboard: " << journal.string() << ": " << error.what() << '\n';
      continue;
    }
    out << line;
  }
  return 0;
}

}  // namespace

std::string lastJournal() {
  const std::optional<std::filesystem::path> folder = journalFolder();
  // Having no journal folder is treated like having an empty one.
  const std::vector<JournalFile> journals =
      folder ? journalFiles(*folder) : std::vector<JournalFile>{};
  try {
    return journals.empty() ? "" : readKeyScriptFile(journals.back().path.string());
  } catch (const std::invalid_argument&) {
    return "";
  }
}

bool lastSessionLeftAPicture(const std::string& dataFolder) {
  const std::optional<std::filesystem::path> folder = journalFolder();
  const std::vector<JournalFile> journals =
      folder ? journalFiles(*folder) : std::vector<JournalFile>{};
  if (journals.empty()) {
    return false;
  }
  try {
    // A journal that cannot be read or replayed answers false, the same as a session that left
    // nothing to recover.
    const JournalReplay replay = replayFile(journals.back().path, dataFolder);
    return replay.lastPicture && !replay.pictureKept;
  } catch (const std::invalid_argument&) {
    return false;
  } catch (const HostOutputError&) {
    return false;
  }
}

std::string freeDrawingName(const std::string& wanted) {
  const std::filesystem::path path(wanted);
  std::error_code error;
  std::filesystem::path name = path;
  // The first pass tests the wanted name itself, which is returned uncut if free. symlink_status
  // does not follow links, so a link whose target is gone still counts as a taken name.
  for (int number = 2;
       std::filesystem::symlink_status(name, error).type() != std::filesystem::file_type::not_found;
       ++number) {
    // The number takes the last places of the base name, which holds at most eight characters,
    // so that every name tried is one the editor can list and load (RECOVE10.DRW).
    const std::string digits = std::to_string(number);
    // The cut starts from the wanted stem each time, not from the last name tried, so digits never
    // pile up: PORTRAIT.DRW is followed by PORTRAI2.DRW, then PORTRAI3.DRW. Folder and extension
    // are kept.
    const std::string base = path.stem().string().substr(0, maximumBaseLength - digits.size());
    name = path.parent_path() / (base + digits + path.extension().string());
  }
  return name.string();
}

int recoverCommand(const HostOptions& options, const std::string& dataFolder, std::ostream& out,
                   std::ostream& errors) {
  const std::optional<std::filesystem::path> folder = journalFolder();
  const std::vector<JournalFile> journals =
      folder ? journalFiles(*folder) : std::vector<JournalFile>{};
  // Session 0 asks for the listing; real sessions count from 1.
  if (options.recoverSession == 0) {
    if (journals.empty()) {
      out << "no journaled sessions" << (folder ? " in " + folder->string() : "") << '\n';
      return 0;
    }
    return listSessions(journals, dataFolder, out, errors);
  }
  // This check keeps the index below within the list. A negative number becomes a huge one in the
  // cast and is refused here too.
  if (static_cast<std::size_t>(options.recoverSession) > journals.size()) {
    errors << "pixboard: no session " << options.recoverSession << "; there are " << journals.size()
           << " (pixboard --recover lists them)\n";
    return 2;
  }
  const std::filesystem::path& journal = journals[journals.size() - options.recoverSession].path;
  // Names given are the user's, in the folder the command runs in.
  const std::string drawingPath =
      std::filesystem::absolute(options.recoverPath.empty() ? "RECOVER.DRW" : options.recoverPath)
          .string();
  // An empty path is kept empty because that is the test below for whether a timelapse was asked
  // for.
  const std::string timelapsePath = options.timelapsePath.empty()
                                        ? ""
                                        : std::filesystem::absolute(options.timelapsePath).string();
  try {
    std::optional<Timelapse> timelapse;
    if (!timelapsePath.empty()) {
      timelapse.emplace(TimelapseOptions{timelapsePath, options.timelapseFramesPerSecond,
                                         options.timelapseScale});
    }
    // The timelapse must exist before the replay, which is handed a pointer to it, and is finished
    // only once the replay has returned.
    const JournalReplay replay = replayFile(journal, dataFolder, timelapse ? &*timelapse : nullptr);
    // A timelapse replaces the drawing: this branch returns before any is written, and does not
    // look at whether the session showed a picture.
    if (timelapse) {
      timelapse->finish();
      out << "timelapse of session " << options.recoverSession << " written to "
          << options.timelapsePath << '\n';
      return 0;
    }
    if (!replay.lastPicture) {
      errors << "pixboard: session " << options.recoverSession << " never showed a picture\n";
      return 1;
    }
    // The name is chosen only when there is a picture to write, and a file already at the wanted
    // path is left alone. The message gives the name really used, which may carry a number.
    const std::string written = freeDrawingName(drawingPath);
    writeDrawingFile(written, *replay.lastPicture);
    out << "the last picture of session " << options.recoverSession << " (" << startOf(journal)
        << ") written to " << std::filesystem::path(written).filename().string() << '\n';
    return 0;
  } catch (const std::invalid_argument& error) {
    errors << "pixboard: " << journal.string() << ": " << error.what() << '\n';
    return 1;
  } catch (const ConversionError& error) {
    errors << "pixboard: cannot write " << drawingPath << ": " << error.what() << '\n';
    return 1;
  } catch (const HostOutputError& error) {
    errors << "pixboard: " << error.what() << '\n';
    return 2;
  }
}

}  // namespace pixboard
