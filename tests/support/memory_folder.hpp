// A folder on a drive in memory, holding the shipped sprite files: where a scenario test's
// session runs when the disk is not what the test is about.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/drives/memory_drive.hpp"

namespace pixboard::testing {

class MemoryFolder {
 public:
  // C:\ is the drive's folder /C, which is also the current directory and holds the sprite files.
  MemoryFolder();

  // A file of the folder (or of C:\ below it, for a name with folders) with exactly these bytes.
  void writeFile(const std::string& name, const std::string& bytes) const;
  // Throws when there is no such file.
  std::string readFile(const std::string& name) const;
  bool exists(const std::string& name) const;
  void remove(const std::string& name) const;
  // The names of the folder's files, sorted.
  std::vector<std::string> names() const;

  const std::shared_ptr<MemoryDrive>& drive() const { return drive_; }

 private:
  std::string pathOf(const std::string& name) const;

  std::shared_ptr<MemoryDrive> drive_;
};

}  // namespace pixboard::testing
