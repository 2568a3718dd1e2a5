// The disk behind the host: every file operation the program makes, on host paths. The services
// keep the program's rules (names, channels, buffers, error numbers); a drive keeps the machine's.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pixboard {

// Why a drive could not do what it was asked, in words every machine shares; the services give
// each its error number.
enum class DriveFailure : std::uint8_t {
  none,
  missing,         // nothing of that name
  notRegularFile,  // something is there, but no file the program may read or replace
  badPath,         // a folder on the way is none, or links never end
  nameTooLong,
  refused,  // no permission, or a folder where a file was wanted
  locked,   // a read-only medium, or in use
  full,     // no room, or over a quota or a size limit
  tooManyOpen,
  ioError,
  notReady,  // no medium, no device
  other,     // anything else: the service's own number for the step applies
};

// A file a drive opened. Destroying it closes it; an output file not committed is thrown away and
// the file of its name stays as it was.
class DriveFile {
 public:
  virtual ~DriveFile() = default;
  // Reads up to bytes.size() bytes; `count` 0 at the end of the file.
  virtual DriveFailure read(std::span<char> bytes, std::size_t& count) = 0;
  // Writes `bytes` (an output file's pending text); `written` says how many reached the file,
  // all of them unless it fails.
  virtual DriveFailure write(std::string_view bytes, std::size_t& written) = 0;
  // The length of the file in bytes as it stands, pending text included.
  virtual DriveFailure length(std::uint64_t& bytes) = 0;
  // An output file only: makes the text the file of its name in one step, safe on the disk.
  // On a failure the old file stays as it was. Either way the text is gone afterwards.
  virtual DriveFailure commit() = 0;
  // An output file only: writes over text already written, from `offset` (a header filled in
  // at the end). Drives that cannot answer other.
  virtual DriveFailure writeAt(std::uint64_t /*offset*/, std::string_view /*bytes*/) {
    return DriveFailure::other;
  }
  // An output file only: puts the text in place as commit() does and keeps the file open, so
  // that what is written next goes straight to the file of its name (a recording that must
  // survive a crash). The text is synced first only when it replaces an old file, which a power
  // cut then never loses for text not yet on the disk. Drives that cannot answer other.
  virtual DriveFailure publish() { return DriveFailure::other; }
  // An output file only: makes what was written since it was published safe on the disk. Drives
  // with nothing to make safe answer none.
  virtual DriveFailure sync() { return DriveFailure::none; }
  // A new file only (Drive::openForNew): makes the text the file `name` in its folder, safe on
  // the disk as commit() does, in one step that never replaces anything. When something has the
  // name already, `taken` is set and the text stays, for another name; otherwise the text is
  // gone afterwards. Drives that cannot answer other.
  virtual DriveFailure commitNew(const std::string& /*name*/, bool& taken) {
    taken = false;
    return DriveFailure::other;
  }
};

// What a listing finds: a file or a folder the program may see.
struct DriveEntry {
  std::string name;
  bool folder = false;
  bool readOnly = false;  // a file the program may not replace or delete

  friend bool operator==(const DriveEntry&, const DriveEntry&) = default;
};

// The names a listing wants: `pattern` says which in words (it keys a recorded answer), `wanted`
// decides.
struct NameFilter {
  std::string_view pattern;
  std::function<bool(std::string_view)> wanted;
};

class Drive {
 public:
  virtual ~Drive() = default;

  // The host folder that is C:\ : absolute, "/" when the drive is the whole machine.
  virtual std::string root() = 0;
  // The current directory as an absolute host path.
  virtual DriveFailure currentDirectory(std::string& path) = 0;

  // Whether anything at all is at `path`: false only when the drive says surely nothing, so that
  // a file that cannot be read is still found, and reported when it is opened.
  virtual bool holds(const std::string& path) = 0;
  virtual bool isFolder(const std::string& path) = 0;

  // Opens a regular file (links followed) for reading. notRegularFile for anything else.
  virtual DriveFailure openForReading(const std::string& path,
                                      std::unique_ptr<DriveFile>& file) = 0;
  // Opens a regular file to probe it, as writable as the drive allows, never creating it. A
  // missing file that could be made gives none and no file.
  virtual DriveFailure openForProbe(const std::string& path, std::unique_ptr<DriveFile>& file) = 0;
  // Starts the text that replaces the file at `path` or makes it; commit() puts it in place. A
  // link is written through, an old file keeps its permissions and owners; an old file that is
  // read-only or no regular file is refused.
  virtual DriveFailure openForReplacing(const std::string& path,
                                        std::unique_ptr<DriveFile>& file) = 0;

  // Starts the text of a new file in `folder`, which its commitNew() names: a file that must
  // replace nothing, even one another program makes meanwhile. Drives that cannot answer other.
  virtual DriveFailure openForNew(const std::string& /*folder*/,
                                  std::unique_ptr<DriveFile>& /*file*/) {
    return DriveFailure::other;
  }

  // The files and folders in `folder` whose names the filter wants, in any order.
  virtual DriveFailure list(const std::string& folder, const NameFilter& filter,
                            std::vector<DriveEntry>& entries) = 0;
  // Removes the file at `path`. A link is left as it is (and answers none): the program removes
  // only files it could have made, and it makes no links.
  virtual DriveFailure remove(const std::string& path) = 0;
  // The bytes free for the user on the drive that holds `folder`.
  virtual DriveFailure freeBytes(const std::string& folder, std::uint64_t& bytes) = 0;
};

using DrivePointer = std::shared_ptr<Drive>;

// `name` in the folder `folder` of a drive or of the host, whose root is "/".
inline std::string joinPath(std::string_view folder, std::string_view name) {
  std::string path(folder == "/" ? "" : folder);
  path += '/';
  path += name;
  return path;
}

}  // namespace pixboard
