// The host-folder drive: the machine's own file system, C:\ at a folder of it (the whole machine
// unless the launch maps C: to a folder).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/drive.hpp"
#include "host/drives/folder_root.hpp"

namespace pixboard {

class HostFolderDrive : public Drive {
 public:
  // `root` must be absolute and canonical; "/" is the whole machine. Every path in the root is
  // resolved inside it, links and ".." included (`resolution` says by whom: tests choose).
  explicit HostFolderDrive(std::string root = "/",
                           InRootResolution resolution = InRootResolution::kernel)
      : root_(std::move(root), resolution) {}

  std::string root() override { return root_.path(); }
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
  FolderRoot root_;
};

// The drive whose root is `hostFolder` (made absolute, links resolved); none when that is no
// folder.
std::shared_ptr<HostFolderDrive> driveMappedTo(std::string_view hostFolder);

}  // namespace pixboard
