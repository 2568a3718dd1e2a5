// File names as the program speaks them, turned into host paths below the current directory
// of the C: drive, and host error codes turned into the program's error numbers.
#include "services/file_names.hpp"

#include <utility>

namespace pixboard {
namespace {

// Turns a typed name into a list of directories plus a last name, from which the host path is
// built. A typed name is capitalised, loses its drive prefix, starts from the current directory or
// the root, and is then checked and applied part by part. A host path takes a shorter way that
// keeps its letters and skips those checks. The rest matches names against patterns, tests which
// names fit the 8.3 form and maps drive failures to error numbers; bad input is reported by
// raising.
constexpr char currentDrive = 'C';
// Wildcards, separators and the dot are missing here because their treatment depends on the place,
// so the callers test them separately.
constexpr std::string_view forbiddenCharacters = "\"+,:;<=>[]|";
constexpr std::size_t baseNameLength = 8;
constexpr std::size_t extensionLength = 3;

bool isSeparator(char character) {
  return character == '\\' || character == '/';
}
bool isWildcard(char character) {
  return character == '*' || character == '?';
}

// Yields one part more than there are separators, so the result is never empty and back() may be
// called on it. "ART\" gives "ART" and "", which is how a trailing separator stays visible to the
// caller.
std::vector<std::string> splitParts(std::string_view path, bool (*separator)(char)) {
  std::vector<std::string> parts;
  std::string part;
  for (char character : path) {
    if (separator(character)) {
      parts.push_back(part);
      part.clear();
    } else {
      part += character;
    }
  }
  parts.push_back(part);
  return parts;
}

// One part between separators: no control characters, quotes or the reserved punctuation, at
// most one dot, and no leading dot except in "." and "..".
void checkPart(const std::string& part, bool wildcardsAllowed) {
  if (part == "." || part == "..") {
    return;
  }
  int dots = 0;
  for (char character : part) {
    // Through unsigned char, bytes above 127 do not turn negative where char is signed, and so are
    // not taken for control characters.
    const auto code = static_cast<unsigned char>(character);
    if (code < 32 || forbiddenCharacters.find(character) != std::string_view::npos ||
        (isWildcard(character) && !wildcardsAllowed)) {
      raiseError(ErrorNumber::badFileName);
    }
    dots += character == '.' ? 1 : 0;
  }
  if (dots > 1 || (!part.empty() && part.front() == '.')) {
    raiseError(ErrorNumber::badFileName);
  }
}

void applyPart(std::vector<std::string>& directories, const std::string& part) {
  if (part == "..") {
    // At the root ".." has no effect, so the list cannot climb above the drive's root.
    if (!directories.empty()) {
      directories.pop_back();
    }
  } else if (part != ".") {
    directories.push_back(part);
  }
}

// "*" matches any run, "?" exactly one character.
bool matchesPart(std::string_view pattern, std::string_view text) {
  if (pattern.empty()) {
    return text.empty();
  }
  if (pattern.front() == '*') {
    // The bound includes text.size(), so "*" can also swallow the whole text and leave an empty
    // rest for the remaining pattern.
    for (std::size_t skip = 0; skip <= text.size(); ++skip) {
      if (matchesPart(pattern.substr(1), text.substr(skip))) {
        return true;
      }
    }
    return false;
  }
  if (text.empty() || (pattern.front() != '?' && pattern.front() != text.front())) {
    return false;
  }
  return matchesPart(pattern.substr(1), text.substr(1));
}

// Splits "BASE.EXT" at its dot; a name without a dot has an empty extension.
std::pair<std::string_view, std::string_view> splitExtension(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) {
    return {name, {}};
  }
  return {name.substr(0, dot), name.substr(dot + 1)};
}

}  // namespace

std::string capitalised(std::string_view name) {
  std::string result(name);
  for (char& character : result) {
    // Only ASCII letters change, whatever the locale; all other bytes pass through as they are.
    if (character >= 'a' && character <= 'z') {
      character = static_cast<char>(character - 'a' + 'A');
    }
  }
  return result;
}

std::string NormalizedName::hostDirectory() const {
  std::string path = driveRoot;
  for (const std::string& directory : directories) {
    path = joinPath(path, directory);
  }
  return path;
}

std::string NormalizedName::hostPath() const {
  return joinPath(hostDirectory(), name);
}

NormalizedName normalizeFileName(std::string_view name, std::string_view currentDirectory,
                                 Wildcards wildcards) {
  if (name.empty()) {
    raiseError(ErrorNumber::badFileNameOrNumber);
  }
  std::string rest = capitalised(name);
  // The letter is already a capital, so "c:" works too. Only the prefix is removed: "C:CAT.DRW"
  // remains relative to the current directory, while "C:\CAT.DRW" starts at the root.
  if (rest.size() >= 2 && rest[1] == ':') {
    if (rest[0] != currentDrive) {
      raiseError(ErrorNumber::deviceUnavailable);
    }
    rest.erase(0, 2);
  }

  NormalizedName result;
  if (rest.empty() || !isSeparator(rest.front())) {
    // The current directory is split at "/" alone, since a backslash can be part of a host name.
    // Its leading "/" produces an empty part, which is skipped.
    for (const std::string& part : splitParts(currentDirectory, [](char c) { return c == '/'; })) {
      if (!part.empty()) {
        result.directories.push_back(part);
      }
    }
  } else {
    rest.erase(0, 1);
  }

  // From the current directory "/ART", "..\PIC\CAT.DRW" first drops ART, then adds PIC, and leaves
  // CAT.DRW as the name.
  const std::vector<std::string> parts = splitParts(rest, isSeparator);
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    // Only the last part may hold wildcards, and only the last part may be empty (a trailing
    // separator: the directory itself).
    if (parts[i].empty()) {
      raiseError(ErrorNumber::badFileName);
    }
    checkPart(parts[i], false);
    applyPart(result.directories, parts[i]);
  }
  const std::string& last = parts.back();
  checkPart(last, wildcards == Wildcards::allowed);
  // These name a folder, so the name stays empty, which FileChannel::open refuses with
  // pathFileAccessError.
  if (last == "." || last == "..") {
    applyPart(result.directories, last);
  } else {
    result.name = last;
  }
  return result;
}

NormalizedName hostFileName(std::string_view path, Drive& drive) {
  if (path.empty()) {
    raiseError(ErrorNumber::badFileNameOrNumber);
  }
  const std::string absolute =
      path.front() == '/' ? std::string(path) : joinPath(currentHostDirectory(drive), path);
  NormalizedName result;
  for (std::string& part : splitParts(absolute, [](char c) { return c == '/'; })) {
    // Unlike applyPart, this keeps ".." in the list for the host to resolve, because dropping the
    // part before it would lead elsewhere if that part is a link.
    if (!part.empty() && part != ".") {
      result.directories.push_back(std::move(part));
    }
  }
  // A path that ends in a separator (or "." or "..") names a folder, not a file.
  const std::string_view last = path.substr(path.find_last_of('/') + 1);
  // Without a "/" the search gives npos, and adding 1 wraps to 0, so the whole path is the last
  // part. The name must be moved out before pop_back destroys it.
  if (!result.directories.empty() && !last.empty() && last != "." && last != "..") {
    result.name = std::move(result.directories.back());
    result.directories.pop_back();
  }
  return result;
}

std::string currentHostDirectory(Drive& drive) {
  std::string path;
  if (drive.currentDirectory(path) != DriveFailure::none) {
    raiseError(ErrorNumber::pathNotFound);
  }
  return path;
}

NormalizedName normalizeFileName(std::string_view name, Drive& drive, Wildcards wildcards) {
  // The directories are counted from the drive's root, so the root has to be set as well before
  // hostPath gives the right place.
  NormalizedName result = normalizeFileName(name, currentDirectoryOnDrive(drive), wildcards);
  result.driveRoot = drive.root();
  return result;
}

std::string currentDirectoryOnDrive(Drive& drive) {
  const std::string current = currentHostDirectory(drive);
  const std::string root = drive.root();
  if (root == "/") {
    return current;
  }
  // The character after the root must be "/", or "/disk2" would pass for a folder inside "/disk".
  // With that root, "/disk/ART" becomes "/ART"; the root itself and folders outside it give "/".
  if (current.size() > root.size() && current.starts_with(root) && current[root.size()] == '/') {
    return current.substr(root.size());
  }
  return "/";
}

std::string dosDirectoryLine(std::string_view directoryFromRoot) {
  std::string line{currentDrive, ':'};
  for (char character : directoryFromRoot) {
    line += character == '/' ? '\\' : character;
  }
  // Only an empty argument leaves the bare "C:", which would lack the root's backslash.
  if (line.size() == 2) {
    line += '\\';
  }
  return line;
}

bool isDosFileName(std::string_view name) {
  const auto [base, extension] = splitExtension(name);
  // A space is a character like any other in a name the program makes ("MY CAT" saves as
  // MY CAT.DRW), so the listing shows such files too; a name of spaces alone is none.
  if (base.find_first_not_of(' ') == std::string_view::npos || base.size() > baseNameLength ||
      extension.size() > extensionLength ||
      (name.find('.') != std::string_view::npos && extension.empty())) {
    return false;
  }
  for (std::string_view part : {base, extension}) {
    for (char character : part) {
      const auto code = static_cast<unsigned char>(character);
      // Lower case is refused because typed names are capitalised and could not reach such a file.
      // The dot test catches a second dot: "A.B.C" splits into "A" and "B.C", which is short
      // enough to pass the length test.
      if (code < 32 || code >= 127 || (character >= 'a' && character <= 'z') ||
          forbiddenCharacters.find(character) != std::string_view::npos || isWildcard(character) ||
          isSeparator(character) || character == '.') {
        return false;
      }
    }
  }
  return true;
}

bool matchesPattern(std::string_view pattern, std::string_view name) {
  // Base and extension are matched apart, so "*" finds "CAT" but not "CAT.DRW", which needs "*.*"
  // or "*.DRW".
  const auto [patternBase, patternExtension] = splitExtension(pattern);
  const auto [base, extension] = splitExtension(name);
  return matchesPart(patternBase, base) && matchesPart(patternExtension, extension);
}

ErrorNumber driveErrorNumber(DriveFailure failure, const NormalizedName& name, Drive& drive,
                             ErrorNumber otherwise) {
  switch (failure) {
    case DriveFailure::missing:
      // A missing file and a missing folder arrive as the same failure, so the folder is looked up
      // to choose between 53 and 76.
      return drive.isFolder(name.hostDirectory()) ? ErrorNumber::fileNotFound
                                                  : ErrorNumber::pathNotFound;
    case DriveFailure::badPath:
      return ErrorNumber::pathNotFound;
    case DriveFailure::nameTooLong:
      return ErrorNumber::badFileName;
    case DriveFailure::refused:
    case DriveFailure::notRegularFile:
      return ErrorNumber::pathFileAccessError;
    case DriveFailure::locked:
      return ErrorNumber::permissionDenied;
    case DriveFailure::full:
      return ErrorNumber::diskFull;
    case DriveFailure::tooManyOpen:
      return ErrorNumber::tooManyFiles;
    case DriveFailure::ioError:
      return ErrorNumber::deviceIoError;
    case DriveFailure::notReady:
      return ErrorNumber::diskNotReady;
    case DriveFailure::none:
    case DriveFailure::other:
      // The caller's fallback decides here, such as fileNotFound when opening for input.
      return otherwise;
  }
  return otherwise;
}

}  // namespace pixboard
