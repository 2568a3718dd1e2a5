// File names as the program speaks them (drive, backslashes, capitals, 8.3 parts) mapped onto
// the host's file system below the current directory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "services/error.hpp"

namespace pixboard {

enum class Wildcards { refused, allowed };

struct NormalizedName {
  std::vector<std::string> directories;  // from the host's root, "." and ".." resolved
  std::string name;                      // the last part, capitalised; may hold wildcards; ""
                                         // when the name ends in a separator, "." or ".."
  std::string hostPath() const;          // "/dir/dir/NAME"
  std::string hostDirectory() const;     // "/dir/dir"
};

// Normalises a name given to the file services. currentDirectory is an absolute host path.
// Raises 52 for an empty name, 64 for an invalid part (or a wildcard where refused), 68 for a
// drive other than C:.
NormalizedName normalizeFileName(std::string_view name, std::string_view currentDirectory,
                                 Wildcards wildcards);

// A host path taken as it is (relative to the current directory unless it starts with "/"):
// its parts kept verbatim, empty parts and "." dropped. Raises 52 for an empty path.
NormalizedName hostFileName(std::string_view path);

// The process's current directory as an absolute host path; raises 76 when it is gone.
std::string currentHostDirectory();

// The listing's view of a host directory: "C:" followed by its path with backslashes.
std::string dosDirectoryLine(std::string_view hostDirectory);

// True when the host file name is a capitalised 8.3 name the program can name.
bool isDosFileName(std::string_view name);

// DOS wildcard match of an 8.3 name: "*" any run within the base name or the extension, "?"
// any one character.
bool matchesPattern(std::string_view pattern, std::string_view name);

// The program's number for a host errno met while working on `name`: ENOENT is 53 when the
// name's directory exists and 76 when it does not; codes without a number of their own give
// `otherwise`.
ErrorNumber hostErrorNumber(int hostError, const NormalizedName& name, ErrorNumber otherwise);

}  // namespace pixboard
