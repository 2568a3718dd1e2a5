// A folder on a drive in memory, holding the shipped sprite files.
#include "tests/support/memory_folder.hpp"

#include <stdexcept>

#include "tests/support/temp_directory.hpp"

namespace pixboard::testing {
namespace {

// Presents one fixed folder of a drive in memory. The constructor makes it the current directory
// and installs the sprite files, and the methods that take a name put the folder's path in front
// before asking the drive, which holds all the contents.
constexpr const char* folderPath = "/C";

}  // namespace

MemoryFolder::MemoryFolder() : drive_(std::make_shared<MemoryDrive>(folderPath)) {
  drive_->setCurrentDirectory(folderPath);
  installSpriteFiles(*drive_, folderPath);
}

std::string MemoryFolder::pathOf(const std::string& name) const {
  return std::string(folderPath) + "/" + name;
}

// Const because only the drive behind the shared pointer changes, so other holders of drive() see
// the file too.
void MemoryFolder::writeFile(const std::string& name, const std::string& bytes) const {
  drive_->addFile(pathOf(name), bytes);
}

std::string MemoryFolder::readFile(const std::string& name) const {
  const auto bytes = drive_->fileBytes(pathOf(name));
  if (!bytes) {
    throw std::runtime_error("cannot read " + name);
  }
  return *bytes;
}

bool MemoryFolder::exists(const std::string& name) const {
  return drive_->holds(pathOf(name));
}

void MemoryFolder::remove(const std::string& name) const {
  drive_->remove(pathOf(name));
}

std::vector<std::string> MemoryFolder::names() const {
  std::vector<std::string> names;
  for (const auto& [path, bytes] : drive_->files()) {
    // Leaves out files in folders below this one.
    if (driveFolderOf(path) == folderPath) {
      names.push_back(driveNameOf(path));
    }
  }
  return names;
}

}  // namespace pixboard::testing
