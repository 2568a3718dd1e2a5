// The drawing named on the command line, checked against the load dialog's rules and the disk.
#include "app/drawing_argument.hpp"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "services/file_names.hpp"

namespace pixboard {
namespace {

// Turns a path from the command line into a folder and a base name the load dialog can take, or
// throws std::invalid_argument with the reason. drawingToOpen gives the path's last part to
// drawingBaseName, which judges the name alone, and then checks the disk and the drive's root.
// startInFolder has to come after it, since it changes the current folder that a relative path is
// resolved against.
constexpr std::string_view drawingExtension = ".DRW";
constexpr std::size_t longestBaseName = 8;

[[noreturn]] void refuse(std::string_view name, std::string_view why) {
  throw std::invalid_argument("cannot open '" + std::string(name) + "': " + std::string(why));
}

}  // namespace

std::string drawingBaseName(std::string_view fileName) {
  const std::string name = capitalised(fileName);
  const std::size_t dot = name.find('.');
  // The extension runs from the first dot, so CAT.OLD.DRW is refused for .OLD.DRW; a name without
  // a dot is caught before substr could throw on npos.
  if (dot == std::string::npos || std::string_view(name).substr(dot) != drawingExtension) {
    refuse(fileName, "the editor loads drawings, whose names end in .DRW");
  }
  const std::string base = name.substr(0, dot);
  // An empty base, as in a file called just .DRW, must stop here: front() and back() below need a
  // character.
  if (base.empty() || base.size() > longestBaseName) {
    refuse(fileName, "the editor's drawings have names of 1 to 8 characters before .DRW");
  }
  // The load dialog takes the typed name without its leading and trailing spaces, and "Q"
  // leaves it: neither could reach this file.
  if (base.front() == ' ' || base.back() == ' ') {
    refuse(fileName, "the editor's names do not begin or end with a space");
  }
  if (base == "Q") {
    refuse(fileName, "Q leaves the editor's load dialog, so it cannot load a drawing of that name");
  }
  if (!isDosFileName(name)) {
    refuse(fileName,
           "the editor's names hold no control characters, letters beyond ASCII, wildcards or "
           "any of \" + , : ; < = > [ ] |");
  }
  return base;
}

DrawingToOpen drawingToOpen(std::string_view path, std::string_view driveRoot) {
  namespace fs = std::filesystem;
  const fs::path given(path);
  const std::string fileName = given.filename().string();
  if (fileName.empty()) {
    refuse(path, "that names a folder, not a drawing");
  }
  DrawingToOpen drawing;
  drawing.baseName = drawingBaseName(fileName);
  std::error_code error;
  // canonical resolves links and .. so that the test against the drive's root sees where the
  // folder really lies; a bare file name has no parent path and means the current folder.
  const fs::path folder =
      fs::canonical(given.has_parent_path() ? given.parent_path() : fs::path("."), error);
  if (error) {
    refuse(path, "its folder cannot be found");
  }
  drawing.folder = folder.string();
  const std::string diskName = drawing.baseName + std::string(drawingExtension);
  const fs::file_status status = fs::status(folder / diskName, error);
  if (!fs::exists(status)) {
    // The editor capitalises every name it is given, so on a disk that tells small letters
    // from capitals it never finds "cat.drw".
    if (diskName != fileName && fs::exists(folder / fileName, error)) {
      refuse(path, "the editor finds drawings by their names in capitals; rename it " + diskName);
    }
    refuse(path, "there is no such file");
  }
  if (!fs::is_regular_file(status)) {
    refuse(path, "that is not a file");
  }
  if (fs::file_size(folder / diskName, error) == 0 || error) {
    refuse(path, "the file is empty");
  }
  const fs::path relative = folder.lexically_relative(fs::path(driveRoot));
  // With the root /home/a, the folder /home/a/art gives art and passes, /home/a gives . and
  // passes, and /home/b gives ../b and is refused.
  if (relative.empty() || *relative.begin() == "..") {
    refuse(path, "its folder lies outside the C: drive's folder " + std::string(driveRoot));
  }
  return drawing;
}

void startInFolder(const std::string& folder, HostOptions& options) {
  namespace fs = std::filesystem;
  for (std::string* path : {&options.driveCPath, &options.recordPath, &options.screenshotPath,
                            &options.wavPath, &options.timelapsePath, &options.keysPath}) {
    // Empty means the option was not given and - is standard input for the keys, so neither may
    // become a file name. The others are resolved before current_path moves the folder they are
    // relative to.
    if (!path->empty() && *path != "-") {
      *path = fs::absolute(*path).string();
    }
  }
  std::error_code error;
  fs::current_path(folder, error);
  if (error) {
    throw std::invalid_argument("cannot start in " + folder + ": " + error.message());
  }
}

}  // namespace pixboard
