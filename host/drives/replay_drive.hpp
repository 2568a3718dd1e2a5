// The drive of a replay: it answers every question from the disk lines of a recording, keeps
// what the session saves in memory, and touches no disk at all.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/drive.hpp"
#include "host/drives/disk_lines.hpp"
#include "host/host.hpp"

namespace pixboard {

// The session asked something the recording never answered: the replay cannot go on exactly.
// Out of a service it passes the program by, as a host output error does.
struct ReplayDeparture : HostOutputError {
  using HostOutputError::HostOutputError;
};

class ReplayDrive : public Drive {
 public:
  // Where the replay is, for the message of a departure (the key typed last, say).
  using Whereabouts = std::function<std::string()>;

  // Throws std::invalid_argument for a disk line it cannot read.
  ReplayDrive(std::string_view recording, Whereabouts where);
  // Whether a key script carries disk lines.
  static bool carriesDisk(std::string_view script);

  // The folder of the installed data files the recorded session used, if the recording says.
  const std::optional<std::string>& dataFolder() const { return dataFolder_; }
  // Every file the session saved, by path, as it saved it.
  const std::map<std::string, std::string>& savedFiles() const { return saved_; }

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

  // The next answer to the question; departs when there is none left.
  std::vector<DiskToken> answerTo(const std::string& question);
  // An answer that is a failure ("! NAME"), or none.
  static DriveFailure failureIn(const std::vector<DiskToken>& answer, std::size_t at = 0);
  [[noreturn]] void depart(const std::string& question) const;
  void keep(const std::string& path, std::string bytes) { saved_[path] = std::move(bytes); }

 private:
  void take(std::string_view item);
  bool yesOrNo(const std::string& question);

  Whereabouts where_;
  std::optional<std::string> dataFolder_;
  std::string root_ = "/";
  std::string current_ = "/";
  DriveFailure currentFailure_ = DriveFailure::none;
  std::map<std::string, std::deque<std::vector<DiskToken>>> answers_;
  std::map<std::string, std::string> contents_;
  std::map<std::string, std::string> saved_;
};

}  // namespace pixboard
