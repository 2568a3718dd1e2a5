// The drawing named on the command line: checked before the program starts, so that a name the
// load dialog cannot take is refused with the reason instead of an error screen.
#pragma once

#include <string>
#include <string_view>

#include "app/host_options.hpp"

namespace pixboard {

struct DrawingToOpen {
  std::string folder;    // the host folder the program starts in
  std::string baseName;  // what the load dialog is given: "CAT" for CAT.DRW
};

// The base name the load dialog takes for a file name without folders ("cat.drw" gives "CAT").
// Throws std::invalid_argument saying why for a name it cannot take.
std::string drawingBaseName(std::string_view fileName);

// The drawing at `path` (relative to the current folder): its folder and base name. Beside
// the name's rules, the file must be there under its capitalised name, as the program looks it
// up, and be a regular file with something in it (the load dialog deletes an empty one); with
// a mapped C: drive (`driveRoot`, "/" for none) the folder must lie on the drive. Throws
// std::invalid_argument saying why.
DrawingToOpen drawingToOpen(std::string_view path, std::string_view driveRoot);

// Makes the process start in `folder`, the paths of the options' files made absolute first so
// that they still name what they named. Throws std::invalid_argument when it cannot.
void startInFolder(const std::string& folder, HostOptions& options);

}  // namespace pixboard
