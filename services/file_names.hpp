// File names as the program speaks them (drive, backslashes, capitals, 8.3 parts) mapped onto
// a drive's host paths below the current directory of the C: drive.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/drive.hpp"
#include "services/error.hpp"

namespace pixboard {

enum class Wildcards { refused, allowed };

struct NormalizedName {
  std::string driveRoot = "/";           // the host folder of C:\ .
  std::vector<std::string> directories;  // below the drive's root, "." and ".." resolved
  std::string name;                      // the last part, capitalised; may hold wildcards; ""
                                         // when the name ends in a separator, "." or ".."
  std::string hostPath() const;          // "<root>/dir/dir/NAME"
  std::string hostDirectory() const;     // "<root>/dir/dir"
};

// Normalises a name given to the file services. currentDirectory is the drive's current
// directory as a path from its root ("/", "/SUB"); the result lies on a drive whose root is the
// host's root. Raises 52 for an empty name, 64 for an invalid part (or a wildcard where
// refused), 68 for a drive other than C:.
NormalizedName normalizeFileName(std::string_view name, std::string_view currentDirectory,
                                 Wildcards wildcards);
// The same on `drive`, from its current directory. ".." never climbs above the drive's root.
NormalizedName normalizeFileName(std::string_view name, Drive& drive, Wildcards wildcards);

// A host path taken as it is (relative to the drive's current directory unless it starts with
// "/"): its parts kept verbatim, empty parts and "." dropped. Raises 52 for an empty path.
NormalizedName hostFileName(std::string_view path, Drive& drive);

// The drive's current directory as an absolute host path; raises 76 when it is gone.
std::string currentHostDirectory(Drive& drive);

// The drive's current directory as a path from its root: the host's current directory when it
// lies inside the drive's root folder, the root otherwise. Raises 76 when the host's current
// directory is gone.
std::string currentDirectoryOnDrive(Drive& drive);

// The listing's view of a directory given as a path from the drive's root: the drive, a colon
// and the path with backslashes ("C:\" for the root).
std::string dosDirectoryLine(std::string_view directoryFromRoot);

// The name with the letters a to z in capitals and every other character as it is, as the
// program names files.
std::string capitalised(std::string_view name);

// True when the host file name is a capitalised 8.3 name the program can name.
bool isDosFileName(std::string_view name);

// DOS wildcard match of an 8.3 name: "*" any run within the base name or the extension, "?"
// any one character.
bool matchesPattern(std::string_view pattern, std::string_view name);

// The program's number for a drive's failure met while working on `name`: a missing name is 53
// when its directory exists on the drive and 76 when it does not; failures without a number of
// their own give `otherwise`.
ErrorNumber driveErrorNumber(DriveFailure failure, const NormalizedName& name, Drive& drive,
                             ErrorNumber otherwise);

}  // namespace pixboard
