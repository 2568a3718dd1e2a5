// The folder of the installed sprite files, found from where the running executable lies, so
// that an install tree or an unpacked package works wherever it is put.
#pragma once

#include <string>
#include <string_view>

namespace pixboard {

// ../share/pixboard from the executable's folder: /usr/bin/pixboard gives /usr/share/pixboard.
// "" for an empty or relative path, which names no folder for certain.
std::string dataFolderFor(std::string_view executablePath);

// The running executable's absolute path as the system reports it; "" where it does not.
std::string runningExecutablePath();

}  // namespace pixboard
