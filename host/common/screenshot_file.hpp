// The screenshot key's file: the screen as a 640x350 indexed PNG under a name made of the time
// it was taken, never replacing an earlier one.
#pragma once

#include <ctime>
#include <string>

#include "host/drive.hpp"
#include "host/host.hpp"

namespace pixboard {

// PIXBOARD-YYYYMMDD-HHMMSS.png for the first shot of a second; the take-th (2, 3, ...) has
// "-take" before the extension.
std::string screenshotFileName(const std::tm& localTime, int take);

// Writes the screen as an output file on the drive into the folder under the first free name of
// that second and returns the name. Throws std::runtime_error saying why when it cannot be
// written; nothing is left then.
std::string writeScreenshotFile(const Framebuffer& framebuffer, Drive& drive,
                                const std::string& folder, const std::tm& localTime);

}  // namespace pixboard
