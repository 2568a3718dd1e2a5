// The folder where the window journals its sessions, one key script each, and the rule that
// keeps it small: the newest sessions only, within a count and a size.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pixboard {

inline constexpr std::size_t journalsKept = 50;
inline constexpr std::uintmax_t journalBytesKept = 100 * 1024 * 1024;

// $XDG_STATE_HOME/pixboard/sessions, or ~/.local/state/pixboard/sessions when that is unset or
// not an absolute path; nothing when neither it nor HOME is set.
std::optional<std::filesystem::path> journalFolder();

struct JournalFile {
  std::filesystem::path path;
  std::uintmax_t bytes = 0;
};

// The journals in the folder, oldest first (their names begin with their start).
std::vector<JournalFile> journalFiles(const std::filesystem::path& folder);

// Removes the oldest journals until at most `files` remain and they hold at most `bytes`.
void pruneJournals(const std::filesystem::path& folder, std::size_t files, std::uintmax_t bytes);

// A new journal's name: its start's local date and time to the millisecond and the process,
// so that names sort as the sessions began ("20261221-183012.345-4242.keys").
std::string journalFileName(std::time_t seconds, int milliseconds, int processId);

// Makes the folder (for its owner only) and prunes it for one more journal, which then keeps
// within the count and the size with the others; returns the new journal's path, or nothing
// and the reason.
std::optional<std::filesystem::path> prepareJournal(std::string& failure);

}  // namespace pixboard
