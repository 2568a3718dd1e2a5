// Deleting files by pattern, and the listing of the files that match a pattern: the directory
// line, 18-character entries four to a line, and the free space of the drive.
#include "services/files.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "services/error.hpp"
#include "services/file_names.hpp"
#include "services/host_files.hpp"

namespace pixboard {
namespace {

constexpr int entryWidth = 18;
constexpr std::size_t entryBaseWidth = 8;
constexpr std::size_t entryExtensionWidth = 4;  // the dot and up to three letters

struct Match {
  std::string name;
  std::string path;
  struct stat status;
};

bool isDirectory(const Match& match) {
  return S_ISDIR(match.status.st_mode);
}

// The files and sub-folders of the pattern's folder whose capitalised 8.3 names match it,
// sorted by name so that every run lists them alike.
std::vector<Match> findMatches(const NormalizedName& pattern) {
  const std::string folder = pattern.hostDirectory();
  const std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(folder.c_str()), ::closedir);
  if (!directory) {
    raiseError(hostErrorNumber(errno, pattern, ErrorNumber::fileNotFound));
  }
  const std::string namePattern = pattern.name.empty() ? "*.*" : pattern.name;
  std::vector<Match> matches;
  while (const dirent* entry = ::readdir(directory.get())) {
    const std::string name = entry->d_name;
    if (!isDosFileName(name) || !matchesPattern(namePattern, name)) {
      continue;
    }
    Match match{name, joinPath(folder, name), {}};
    if (::stat(match.path.c_str(), &match.status) != 0 ||
        !(S_ISREG(match.status.st_mode) || S_ISDIR(match.status.st_mode))) {
      continue;
    }
    matches.push_back(std::move(match));
  }
  std::sort(matches.begin(), matches.end(),
            [](const Match& a, const Match& b) { return a.name < b.name; });
  return matches;
}

// "NAME    .EXT  " and then "<DIR> " or six spaces: 18 characters.
std::string entryText(const Match& match) {
  const std::size_t dot = match.name.find('.');
  std::string base = match.name.substr(0, dot);
  std::string extension = dot == std::string::npos ? "" : match.name.substr(dot);
  base.resize(entryBaseWidth, ' ');
  extension.resize(entryExtensionWidth, ' ');
  return base + extension + (isDirectory(match) ? "<DIR> " : "      ");
}

}  // namespace

void Files::deleteFile(std::string_view pattern) {
  const NormalizedName name = normalizeFileName(pattern, channel_.drive(), Wildcards::allowed);
  std::vector<Match> files;
  if (!name.name.empty()) {
    files = findMatches(name);
  }
  std::erase_if(files, isDirectory);
  // The empty file that a probe answered for was never made: deleting it only forgets it.
  const bool forgotProbedFile = channel_.forgetProbedFile(name);
  if (files.empty() && !forgotProbedFile) {
    raiseError(ErrorNumber::fileNotFound);
  }
  // Every refusal is found before anything is deleted.
  for (const Match& file : files) {
    if (channel_.isOpen() && file.path == channel_.openPath()) {
      raiseError(ErrorNumber::fileAlreadyOpen);
    }
    if (isReadOnly(file.path, file.status)) {
      raiseError(ErrorNumber::pathFileAccessError);
    }
  }
  for (const Match& file : files) {
    if (::unlink(file.path.c_str()) != 0) {
      raiseError(hostErrorNumber(errno, name, ErrorNumber::fileNotFound));
    }
  }
}

void Files::listFiles(std::string_view pattern, NoMatch noMatch) {
  const Drive& drive = channel_.drive();
  const NormalizedName name = normalizeFileName(pattern, drive, Wildcards::allowed);
  screen_.printText(dosDirectoryLine(currentDirectoryOnDrive(drive)), true);

  const std::vector<Match> matches = findMatches(name);
  if (matches.empty() && noMatch == NoMatch::raiseError) {
    raiseError(ErrorNumber::fileNotFound);
  }
  for (const Match& match : matches) {
    screen_.printText(entryText(match), false);
    if (screen_.textColumn() - 1 + entryWidth >= textColumns) {
      screen_.printText("", true);
    }
  }
  screen_.printText("", true);

  struct statvfs volume {};
  if (::statvfs(name.hostDirectory().c_str(), &volume) != 0) {
    raiseError(hostErrorNumber(errno, name, ErrorNumber::deviceIoError));
  }
  const unsigned long long freeBytes =
      static_cast<unsigned long long>(volume.f_bavail) * volume.f_frsize;
  screen_.printText(" " + std::to_string(freeBytes) + " Bytes free", true);
}

}  // namespace pixboard
