// A fresh temporary folder that is the current directory for as long as the object lives.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/drives/host_folder_drive.hpp"
#include "host/drives/memory_drive.hpp"
#include "services/file_names.hpp"

namespace pixboard::testing {

class TempDirectory {
 public:
  TempDirectory();
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes a file (in the folder, unless the name is absolute) with exactly these bytes.
  void writeFile(const std::string& name, const std::string& bytes) const;
  std::string readFile(const std::string& name) const;
  bool exists(const std::string& name) const;
  // Copies the shipped PIXBOARD.ICO and PIXBOARD.PRG into the folder, or into a folder below it
  // (made when missing).
  void installSpriteFiles(const std::string& below = "") const;
  // The C: drive mapped to this folder, so that no name a test types reaches outside it.
  std::shared_ptr<HostFolderDrive> drive() const;

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

// Every name in a folder, sorted, hidden ones included: a temporary file left behind shows here.
std::vector<std::string> namesIn(const std::filesystem::path& folder);

// A fresh temporary folder holding the shipped sprite files, the current directory for as long
// as the object lives: where a whole session of the program starts as it would for a user.
class SpriteFolder : public TempDirectory {
 public:
  SpriteFolder() { installSpriteFiles(); }
};

// The folder of the shipped asset files.
std::filesystem::path assetDirectory();

// Puts the shipped PIXBOARD.ICO and PIXBOARD.PRG into a folder of a drive in memory (read from
// the assets once a process).
void installSpriteFiles(MemoryDrive& drive, const std::string& folder);

}  // namespace pixboard::testing
