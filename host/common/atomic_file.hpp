// Files put in place whole: written beside the target under a hidden name, synced, then given
// the target's name, so that a reader never sees half a file and a failure leaves none.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace pixboard {

// Replaces (or creates) the file at the path with exactly these bytes; a file the user may not
// write, or whose owner may not, is refused (EACCES). Returns 0, or the errno of the step that
// failed; the old file is then as it was and nothing is left beside it.
int replaceFileWhole(const std::string& path, std::span<const std::uint8_t> bytes);

// Creates the file at the path with these bytes unless a file of that name exists (EEXIST).
// Returns 0 or the errno of the step that failed; nothing is left behind on a failure.
int createFileWhole(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace pixboard
