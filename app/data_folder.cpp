// The folder of the installed sprite files, beside the running executable.
#include "app/data_folder.hpp"

#include <filesystem>
#include <system_error>

namespace pixboard {

std::string dataFolderFor(std::string_view executablePath) {
  const std::filesystem::path executable(executablePath);
  if (!executable.is_absolute()) {
    return "";
  }
  const std::filesystem::path prefix = executable.parent_path().parent_path();
  return (prefix / "share" / "pixboard").lexically_normal().string();
}

std::string runningExecutablePath() {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? "" : path.string();
}

}  // namespace pixboard
