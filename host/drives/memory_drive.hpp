// The drive in memory: folders and files as values, a free-space figure of its own, and faults a
// test can inject. No link, no permission but the read-only mark, nothing reaches the machine.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "host/drive.hpp"

namespace pixboard {

class MemoryDrive : public Drive {
 public:
  // C:\ is `root`; the current directory starts there. Both folders exist.
  explicit MemoryDrive(std::string root = "/");

  // Contents. Folders on the way are made; a file's bytes replace what was there.
  void addFolder(const std::string& path);
  void addFile(const std::string& path, std::string bytes, bool readOnly = false);
  void setReadOnly(const std::string& path, bool readOnly);
  void setCurrentDirectory(const std::string& path);  // made when missing
  // The bytes of a file; none for a folder or nothing.
  std::optional<std::string> fileBytes(const std::string& path) const;
  // Every file by path, for comparing drives.
  std::map<std::string, std::string> files() const;

  // Faults. The next `bytes` bytes written to output files go in; the ones after fail as full.
  void setFreeBytes(std::uint64_t bytes) { freeBytes_ = bytes; }
  void fillAfter(std::uint64_t bytes) { writeRoom_ = bytes; }
  void failWrites(DriveFailure failure) { writeFailure_ = failure; }
  // An output file's commit fails (its sync, say): the old file stays.
  void failCommits(DriveFailure failure) { commitFailure_ = failure; }
  void makeUnlistable(const std::string& folder, DriveFailure failure = DriveFailure::refused);

  std::string root() override { return root_; }
  DriveFailure currentDirectory(std::string& path) override;
  bool holds(const std::string& path) override;
  bool isFolder(const std::string& path) override;
  DriveFailure openForReading(const std::string& path, std::unique_ptr<DriveFile>& file) override;
  DriveFailure openForProbe(const std::string& path, std::unique_ptr<DriveFile>& file) override;
  DriveFailure openForReplacing(const std::string& path, std::unique_ptr<DriveFile>& file) override;
  DriveFailure openForNew(const std::string& folder, std::unique_ptr<DriveFile>& file) override;
  DriveFailure list(const std::string& folder, const NameFilter& filter,
                    std::vector<DriveEntry>& entries) override;
  DriveFailure remove(const std::string& path) override;
  DriveFailure freeBytes(const std::string& folder, std::uint64_t& bytes) override;

 private:
  class PendingText;
  struct Node {
    bool folder = false;
    std::string bytes;
    bool readOnly = false;
    DriveFailure listing = DriveFailure::none;  // a folder's refusal to be listed
  };

  const Node* find(const std::string& path) const;
  // Whether a file could be made at `path`: none, or why not.
  DriveFailure folderFailure(const std::string& path) const;
  DriveFailure takeWrite(std::size_t wanted, std::size_t& allowed);
  void commitText(const std::string& path, std::string bytes);
  DriveFailure commitNewText(const std::string& path, std::string& bytes, bool& taken);

  std::string root_;
  std::string current_;
  std::map<std::string, Node> nodes_;
  std::uint64_t freeBytes_ = 10'000'000;
  std::optional<std::uint64_t> writeRoom_;
  DriveFailure writeFailure_ = DriveFailure::none;
  DriveFailure commitFailure_ = DriveFailure::none;
};

// The folder part of a drive path ("/" for a name in the root) and the name after it.
std::string driveFolderOf(const std::string& path);
std::string driveNameOf(const std::string& path);

}  // namespace pixboard
