// Deleting files by pattern, and the listing of the files that match a pattern: the directory
// line, 18-character entries four to a line, and the free space of the drive.
#include "services/files.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "services/error.hpp"
#include "services/file_names.hpp"

namespace pixboard {
namespace {

constexpr int entryWidth = 18;
constexpr std::size_t entryBaseWidth = 8;
constexpr std::size_t entryExtensionWidth = 4;  // the dot and up to three letters

bool isDirectory(const DriveEntry& match) {
  return match.folder;
}

// The files and sub-folders of the pattern's folder whose capitalised 8.3 names match it,
// sorted by name so that every run lists them alike.
std::vector<DriveEntry> findMatches(const NormalizedName& pattern, Drive& drive) {
  const std::string namePattern = pattern.name.empty() ? "*.*" : pattern.name;
  const NameFilter filter{namePattern, [&namePattern](std::string_view name) {
                            return isDosFileName(name) && matchesPattern(namePattern, name);
                          }};
  std::vector<DriveEntry> matches;
  if (const DriveFailure failure = drive.list(pattern.hostDirectory(), filter, matches);
      failure != DriveFailure::none) {
    raiseError(driveErrorNumber(failure, pattern, drive, ErrorNumber::fileNotFound));
  }
  std::sort(matches.begin(), matches.end(),
            [](const DriveEntry& a, const DriveEntry& b) { return a.name < b.name; });
  return matches;
}

// "NAME    .EXT  " and then "<DIR> " or six spaces: 18 characters.
std::string entryText(const DriveEntry& match) {
  const std::size_t dot = match.name.find('.');
  std::string base = match.name.substr(0, dot);
  std::string extension = dot == std::string::npos ? "" : match.name.substr(dot);
  base.resize(entryBaseWidth, ' ');
  extension.resize(entryExtensionWidth, ' ');
  return base + extension + (isDirectory(match) ? "<DIR> " : "      ");
}

}  // namespace

void Files::deleteFile(std::string_view pattern) {
  Drive& drive = channel_.drive();
  const NormalizedName name = normalizeFileName(pattern, drive, Wildcards::allowed);
  std::vector<DriveEntry> files;
  if (!name.name.empty()) {
    files = findMatches(name, drive);
  }
  std::erase_if(files, isDirectory);
  // The empty file that a probe answered for was never made: deleting it only forgets it.
  const bool forgotProbedFile = channel_.forgetProbedFile(name);
  if (files.empty() && !forgotProbedFile) {
    raiseError(ErrorNumber::fileNotFound);
  }
  // Every refusal is found before anything is deleted.
  const std::string folder = name.hostDirectory();
  for (const DriveEntry& file : files) {
    if (channel_.isOpen() && joinPath(folder, file.name) == channel_.openPath()) {
      raiseError(ErrorNumber::fileAlreadyOpen);
    }
    if (file.readOnly) {
      raiseError(ErrorNumber::pathFileAccessError);
    }
  }
  for (const DriveEntry& file : files) {
    if (const DriveFailure failure = drive.remove(joinPath(folder, file.name));
        failure != DriveFailure::none) {
      raiseError(driveErrorNumber(failure, name, drive, ErrorNumber::fileNotFound));
    }
  }
}

void Files::listFiles(std::string_view pattern, NoMatch noMatch) {
  Drive& drive = channel_.drive();
  const NormalizedName name = normalizeFileName(pattern, drive, Wildcards::allowed);
  screen_.printText(dosDirectoryLine(currentDirectoryOnDrive(drive)), true);

  const std::vector<DriveEntry> matches = findMatches(name, drive);
  if (matches.empty() && noMatch == NoMatch::raiseError) {
    raiseError(ErrorNumber::fileNotFound);
  }
  for (const DriveEntry& match : matches) {
    screen_.printText(entryText(match), false);
    if (screen_.textColumn() - 1 + entryWidth >= textColumns) {
      screen_.printText("", true);
    }
  }
  screen_.printText("", true);

  std::uint64_t freeBytes = 0;
  if (const DriveFailure failure = drive.freeBytes(name.hostDirectory(), freeBytes);
      failure != DriveFailure::none) {
    raiseError(driveErrorNumber(failure, name, drive, ErrorNumber::deviceIoError));
  }
  screen_.printText(" " + std::to_string(freeBytes) + " Bytes free", true);
}

}  // namespace pixboard
