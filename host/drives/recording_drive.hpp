// A drive that writes down every answer the drive below gives, as disk lines: a recording that
// carries these replays on a drive in memory, exactly, wherever it runs.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "host/drive.hpp"

namespace pixboard {

// The lines, in the order of the answers:
//   <disk root "/home/me">                 C:\ (written first)    <disk cwd "/home/me/art">
//   <disk data "/usr/share/pixboard">      where the installed data files were looked for
//   <disk holds "P" yes|no>                <disk folder "P" yes|no>
//   <disk read "P" file N [part]>          the bytes of file N, read to the end or only in part;
//   <disk bytes N "...">                   each content once, before the first read of it
//   <disk probe "P" file|none>             <disk replace "P" ok>
//   <disk length "P" BYTES>                <disk write "P" COUNT>       <disk commit "P" ok>
//   <disk list "FOLDER" "PATTERN" "NAME" "FOLDER/" "NAME" ro ...>
//   <disk remove "P" ok>                   <disk free "FOLDER" BYTES>
// A failure is "! NAME" in place of the answer (after the count of a write).
class RecordingDrive : public Drive {
 public:
  using LineWriter = std::function<void(const std::string& line)>;

  // Writes the root and the current directory at once: the recording's header.
  RecordingDrive(DrivePointer below, LineWriter write);

  std::string root() override { return root_; }
  DriveFailure currentDirectory(std::string& path) override;
  bool holds(const std::string& path) override;
  bool isFolder(const std::string& path) override;
  DriveFailure openForReading(const std::string& path, std::unique_ptr<DriveFile>& file) override;
  DriveFailure openForProbe(const std::string& path, std::unique_ptr<DriveFile>& file) override;
  DriveFailure openForReplacing(const std::string& path, std::unique_ptr<DriveFile>& file) override;
  DriveFailure list(const std::string& folder, const NameFilter& filter,
                    std::vector<DriveEntry>& entries) override;
  DriveFailure remove(const std::string& path) override;
  DriveFailure freeBytes(const std::string& folder, std::uint64_t& bytes) override;

  // Writes the folder the program's installed data files come from, which a replay takes as its
  // own; recording drives below this one write it too.
  void noteDataFolder(const std::string& folder);
  const DrivePointer& below() const { return below_; }

  // Writes one answer: "<disk QUESTION ANSWER>".
  void answer(const std::string& question, const std::string& answer);
  // The number of these bytes among the recording's contents, written the first time.
  int contentNumber(const std::string& bytes);

 private:
  DrivePointer below_;
  LineWriter write_;
  std::string root_;
  std::string current_;
  DriveFailure currentFailure_ = DriveFailure::none;
  std::map<std::string, int> contents_;
};

}  // namespace pixboard
