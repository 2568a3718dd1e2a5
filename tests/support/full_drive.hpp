// A drive whose disk fills up: the files it writes take so many bytes in all, and then every
// write fails as on a full disk. Reading, listing and the rest pass to the drive below.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/drive.hpp"
#include "host/drives/forwarding_drive.hpp"

namespace pixboard::testing {

class FullDrive : public ForwardingDrive {
 public:
  FullDrive(DrivePointer below, std::uint64_t roomBytes)
      : ForwardingDrive(std::move(below)), room_(std::make_shared<std::uint64_t>(roomBytes)) {}

  DriveFailure openForReplacing(const std::string& path,
                                std::unique_ptr<DriveFile>& file) override {
    std::unique_ptr<DriveFile> opened;
    const DriveFailure failure = below_->openForReplacing(path, opened);
    if (opened) {
      file = std::make_unique<FillingFile>(std::move(opened), room_);
    }
    return failure;
  }
  DriveFailure freeBytes(const std::string& folder, std::uint64_t& bytes) override {
    bytes = *room_;
    (void)folder;
    return DriveFailure::none;
  }

 private:
  // Writes what still fits, then fails.
  class FillingFile : public DriveFile {
   public:
    FillingFile(std::unique_ptr<DriveFile> below, std::shared_ptr<std::uint64_t> room)
        : below_(std::move(below)), room_(std::move(room)) {}
    DriveFailure read(std::span<char> bytes, std::size_t& count) override {
      return below_->read(bytes, count);
    }
    DriveFailure write(std::string_view bytes, std::size_t& written) override {
      const std::size_t fits =
          static_cast<std::size_t>(std::min<std::uint64_t>(*room_, bytes.size()));
      const DriveFailure failure = below_->write(bytes.substr(0, fits), written);
      *room_ -= written;
      return failure != DriveFailure::none || fits == bytes.size() ? failure : DriveFailure::full;
    }
    DriveFailure length(std::uint64_t& bytes) override { return below_->length(bytes); }
    DriveFailure commit() override { return below_->commit(); }
    DriveFailure writeAt(std::uint64_t offset, std::string_view bytes) override {
      return below_->writeAt(offset, bytes);
    }
    DriveFailure publish() override { return below_->publish(); }

   private:
    std::unique_ptr<DriveFile> below_;
    std::shared_ptr<std::uint64_t> room_;
  };

  std::shared_ptr<std::uint64_t> room_;
};

}  // namespace pixboard::testing
