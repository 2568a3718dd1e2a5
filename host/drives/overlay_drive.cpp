// The overlay drive: a file saved above hides the one below; a deletion hides it too; listings
// are the drive below's with the files above laid over them.
#include "host/drives/overlay_drive.hpp"

#include <algorithm>

namespace pixboard {

OverlayDrive::OverlayDrive(DrivePointer below) : below_(std::move(below)), above_("/") {}

bool OverlayDrive::holds(const std::string& path) {
  // The files above are asked first, so a path deleted and then saved again is seen although it
  // stays in removed_, from which nothing is ever erased. The other calls keep the same order.
  return above(path) || (!removed_.contains(path) && below_->holds(path));
}

DriveFailure OverlayDrive::openForReading(const std::string& path,
                                          std::unique_ptr<DriveFile>& file) {
  if (above(path)) {
    return above_.openForReading(path, file);
  }
  if (removed_.contains(path)) {
    return DriveFailure::missing;
  }
  return below_->openForReading(path, file);
}

DriveFailure OverlayDrive::openForProbe(const std::string& path, std::unique_ptr<DriveFile>& file) {
  if (above(path)) {
    return above_.openForProbe(path, file);
  }
  if (removed_.contains(path)) {
    // A deleted file is probed like one that never was: none with `file` unset while its folder
    // exists.
    return below_->isFolder(driveFolderOf(path)) ? DriveFailure::none : DriveFailure::missing;
  }
  return below_->openForProbe(path, file);
}

// A file below that the program may not replace is refused as the drive below would refuse it;
// the text goes above, into a folder like the one below.
DriveFailure OverlayDrive::openForReplacing(const std::string& path,
                                            std::unique_ptr<DriveFile>& file) {
  const std::string folder = driveFolderOf(path);
  const std::string name = driveNameOf(path);
  // Only a file below that still shows can refuse; one saved above or deleted no longer counts.
  if (!above(path) && !removed_.contains(path) && below_->holds(path)) {
    std::vector<DriveEntry> entries;
    // Read-only marks come only with a listing, so the folder is listed with a filter that lets
    // just this name through.
    const NameFilter exactly{name, [&name](std::string_view each) { return each == name; }};
    below_->list(folder, exactly, entries);
    // A listing that failed or did not show the name leaves `entries` empty, which counts as a
    // refusal too.
    if (entries.empty() || entries.front().folder || entries.front().readOnly) {
      return DriveFailure::refused;
    }
  }
  if (!below_->isFolder(folder)) {
    std::unique_ptr<DriveFile> none;
    // The probe is made only for its failure, which tells why the folder is no use. If it has none
    // to give, missing stands in, since the file cannot be made either way.
    const DriveFailure failure = below_->openForProbe(path, none);
    return failure == DriveFailure::none ? DriveFailure::missing : failure;
  }
  // The memory drive refuses a path whose folder it lacks, so the folder is mirrored there first.
  above_.addFolder(folder);
  return above_.openForReplacing(path, file);
}

DriveFailure OverlayDrive::list(const std::string& folder, const NameFilter& filter,
                                std::vector<DriveEntry>& entries) {
  if (const DriveFailure failure = below_->list(folder, filter, entries);
      failure != DriveFailure::none) {
    return failure;
  }
  // Replaced files go out as well as deleted ones; their entries from above are added next, and
  // would otherwise appear twice.
  std::erase_if(entries, [&](const DriveEntry& entry) {
    const std::string path = (folder == "/" ? "" : folder) + "/" + entry.name;
    return removed_.contains(path) || above(path);
  });
  std::vector<DriveEntry> saved;
  // The folder exists above only once something was opened for replacing in it or beneath it.
  if (above_.isFolder(folder) && above_.list(folder, filter, saved) == DriveFailure::none) {
    for (DriveEntry& entry : saved) {
      // Folders above are mirrors of those below and are already listed.
      if (!entry.folder) {
        entries.push_back(std::move(entry));
      }
    }
  }
  return DriveFailure::none;
}

DriveFailure OverlayDrive::remove(const std::string& path) {
  if (above(path)) {
    above_.remove(path);
    // Taking away the saved file alone would uncover the one below, so the path is hidden as well.
    // If nothing lies below, the mark changes nothing.
    removed_.insert(path);
    return DriveFailure::none;
  }
  if (removed_.contains(path) || !below_->holds(path)) {
    return DriveFailure::missing;
  }
  if (below_->isFolder(path)) {
    return DriveFailure::refused;
  }
  removed_.insert(path);
  return DriveFailure::none;
}

}  // namespace pixboard
