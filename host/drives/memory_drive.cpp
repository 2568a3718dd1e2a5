// The drive in memory: a map from paths to folders and files, files opened as copies, output
// text kept beside until its commit, and the injected faults.
#include "host/drives/memory_drive.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

namespace pixboard {
namespace {

// A file's bytes as they were when it was opened.
class MemoryFile : public DriveFile {
 public:
  explicit MemoryFile(std::string bytes) : bytes_(std::move(bytes)) {}
  DriveFailure read(std::span<char> bytes, std::size_t& count) override {
    // position_ grows by no more than what is left, so the subtraction cannot wrap. Ten bytes read
    // four at a time give 4, 4, 2 and then 0; a count of 0 with no failure is how the end of the
    // file shows.
    count = std::min(bytes.size(), bytes_.size() - position_);
    std::memcpy(bytes.data(), bytes_.data() + position_, count);
    position_ += count;
    return DriveFailure::none;
  }
  DriveFailure write(std::string_view, std::size_t& written) override {
    written = 0;
    return DriveFailure::refused;
  }
  DriveFailure length(std::uint64_t& bytes) override {
    bytes = bytes_.size();
    return DriveFailure::none;
  }
  DriveFailure commit() override { return DriveFailure::none; }

 private:
  std::string bytes_;
  std::size_t position_ = 0;
};

// The root already ends in the slash: "/" and "a" must give "/a", since "//a" would be a different
// key in the map of nodes. "/art" and "a" give "/art/a".
std::string joined(const std::string& folder, const std::string& name) {
  return (folder == "/" ? "" : folder) + "/" + name;
}

}  // namespace

// "/art/a.txt" gives "/art"; "/a.txt" and a bare "a.txt" both give "/". The root is its own
// folder, so a climb that calls this repeatedly must stop at "/" by itself.
std::string driveFolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

std::string driveNameOf(const std::string& path) {
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so a bare name comes back whole.
  return path.substr(path.rfind('/') + 1);
}

// An output file's text, put in place by its commit; a new file's (its path its folder) is
// named by its commitNew().
class MemoryDrive::PendingText : public DriveFile {
 public:
  PendingText(MemoryDrive& drive, std::string path, bool isNew = false)
      : drive_(drive), path_(std::move(path)), new_(isNew) {}
  DriveFailure read(std::span<char>, std::size_t& count) override {
    count = 0;
    return DriveFailure::refused;
  }
  DriveFailure write(std::string_view bytes, std::size_t& written) override {
    // takeWrite() sets the count even when it fails, and that many bytes are kept: with room for
    // 5, a write of 8 appends the first 5 and returns full.
    const DriveFailure failure = drive_.takeWrite(bytes.size(), written);
    text_.append(bytes.substr(0, written));
    return failure;
  }
  DriveFailure length(std::uint64_t& bytes) override {
    bytes = text_.size();
    return DriveFailure::none;
  }
  DriveFailure commit() override {
    // Here path_ is only a folder, so there is no name to commit under until commitNew() brings
    // one.
    if (new_) {
      return DriveFailure::other;
    }
    // Tested before the text is moved out, so a failed commit leaves both text_ and the node in
    // the drive as they were.
    if (drive_.commitFailure_ != DriveFailure::none) {
      return drive_.commitFailure_;
    }
    // Until this call the drive's nodes know nothing of the text: a file dropped without a commit
    // changes nothing.
    drive_.commitText(path_, std::move(text_));
    return DriveFailure::none;
  }
  DriveFailure commitNew(const std::string& name, bool& taken) override {
    taken = false;
    // text_ goes by reference because commitNewText() decides its fate: untouched when the name is
    // taken, so another name can be tried, and emptied otherwise.
    return new_ ? drive_.commitNewText(joined(path_, name), text_, taken) : DriveFailure::other;
  }

 private:
  // A reference, so the drive must outlive every output file it hands out.
  MemoryDrive& drive_;
  std::string path_;
  bool new_;
  std::string text_;
};

// current_ copies the member root_, not the parameter, which has been moved from by then; this
// needs root_ to be declared before current_.
MemoryDrive::MemoryDrive(std::string root) : root_(std::move(root)), current_(root_) {
  nodes_["/"].folder = true;
  addFolder(root_);
}

// Marks every step of the path as a folder. The search starts at 1 to pass the leading slash: for
// "/a/b" it finds the slash at 2 and marks "/a", then finds none, and substr with npos marks the
// whole "/a/b" before returning. "/" alone takes just that last step.
void MemoryDrive::addFolder(const std::string& path) {
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    nodes_[path.substr(0, slash)].folder = true;
    if (slash == std::string::npos) {
      return;
    }
  }
}

void MemoryDrive::addFile(const std::string& path, std::string bytes, bool readOnly) {
  addFolder(driveFolderOf(path));
  // The whole node is replaced, so an earlier file's read-only mark does not survive unless it is
  // given again.
  nodes_[path] = Node{false, std::move(bytes), readOnly};
}

// The path must already be in the drive: at() throws std::out_of_range for an unknown one instead
// of making an empty node.
void MemoryDrive::setReadOnly(const std::string& path, bool readOnly) {
  nodes_.at(path).readOnly = readOnly;
}

void MemoryDrive::setCurrentDirectory(const std::string& path) {
  addFolder(path);
  current_ = path;
}

// Only list() looks at this mark; files inside can still be opened by path. Passing none lifts it
// again.
void MemoryDrive::makeUnlistable(const std::string& folder, DriveFailure failure) {
  addFolder(folder);
  nodes_[folder].listing = failure;
}

// An empty file gives an empty string, not nullopt. OverlayDrive relies on that difference to tell
// whether a file was saved above.
std::optional<std::string> MemoryDrive::fileBytes(const std::string& path) const {
  const Node* node = find(path);
  return node != nullptr && !node->folder ? std::optional(node->bytes) : std::nullopt;
}

std::map<std::string, std::string> MemoryDrive::files() const {
  std::map<std::string, std::string> files;
  for (const auto& [path, node] : nodes_) {
    if (!node.folder) {
      files[path] = node.bytes;
    }
  }
  return files;
}

// The pointer leads into the map. Inserting other paths leaves it valid; erasing its own node does
// not.
const MemoryDrive::Node* MemoryDrive::find(const std::string& path) const {
  const auto found = nodes_.find(path);
  return found == nodes_.end() ? nullptr : &found->second;
}

// As the machine says it: a file on the way is a bad path, a missing folder a missing name.
DriveFailure MemoryDrive::folderFailure(const std::string& path) const {
  const Node* folder = find(driveFolderOf(path));
  if (folder == nullptr) {
    // The parent is missing, so climb to the nearest ancestor that exists. For "/a.txt/b/c" with a
    // file "/a.txt" the climb stops at that file: badPath. For "/x/y/c" with no "/x" it ends at
    // the root, a folder: missing.
    std::string above = driveFolderOf(path);
    while (above != "/" && find(above) == nullptr) {
      above = driveFolderOf(above);
    }
    const Node* first = find(above);
    return first != nullptr && !first->folder ? DriveFailure::badPath : DriveFailure::missing;
  }
  return folder->folder ? DriveFailure::none : DriveFailure::badPath;
}

// Decides how much of a write goes in. An injected failure comes first and uses up no room. With
// room for 10, two writes of 6 give 6 with none, then 4 with full; later writes take 0 bytes and
// stay full. Without a set room everything is taken.
DriveFailure MemoryDrive::takeWrite(std::size_t wanted, std::size_t& allowed) {
  if (writeFailure_ != DriveFailure::none) {
    allowed = 0;
    return writeFailure_;
  }
  allowed = wanted;
  if (writeRoom_) {
    // The minimum is taken in 64 bits and is at most `wanted`, so the cast back to size_t loses
    // nothing.
    allowed = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, *writeRoom_));
    *writeRoom_ -= allowed;
  }
  return allowed == wanted ? DriveFailure::none : DriveFailure::full;
}

// Replaces the node whole, with the read-only mark cleared. It makes no parent folders; the
// opening calls have checked for them through folderFailure().
void MemoryDrive::commitText(const std::string& path, std::string bytes) {
  nodes_[path] = Node{false, std::move(bytes), false};
}

// A taken name is no failure: the result is none with `taken` true and nothing written, so a
// caller must look at both. The name is tested before the injected failure, so a taken name is
// reported even while commits are set to fail.
DriveFailure MemoryDrive::commitNewText(const std::string& path, std::string& bytes, bool& taken) {
  taken = find(path) != nullptr;
  if (taken) {
    return DriveFailure::none;
  }
  if (commitFailure_ != DriveFailure::none) {
    bytes.clear();
    return commitFailure_;
  }
  commitText(path, std::move(bytes));
  // A moved-from string has no promised content; clearing it makes the caller's text certainly
  // empty.
  bytes.clear();
  return DriveFailure::none;
}

DriveFailure MemoryDrive::currentDirectory(std::string& path) {
  path = current_;
  return DriveFailure::none;
}

bool MemoryDrive::holds(const std::string& path) {
  return find(path) != nullptr;
}

bool MemoryDrive::isFolder(const std::string& path) {
  const Node* node = find(path);
  return node != nullptr && node->folder;
}

DriveFailure MemoryDrive::openForReading(const std::string& path,
                                         std::unique_ptr<DriveFile>& file) {
  const Node* node = find(path);
  if (node == nullptr) {
    // When the folder itself is fine, only the name is lacking, so none has to be turned into
    // missing here.
    const DriveFailure folder = folderFailure(path);
    return folder == DriveFailure::none ? DriveFailure::missing : folder;
  }
  if (node->folder) {
    return DriveFailure::notRegularFile;
  }
  // The bytes are copied, so replacing or removing the path later does not disturb a file already
  // open.
  file = std::make_unique<MemoryFile>(node->bytes);
  return DriveFailure::none;
}

// Unlike openForReading(), an absent file in an existing folder is no failure: the result is none
// and `file` is left alone. The caller tells the two cases apart by whether `file` was set.
DriveFailure MemoryDrive::openForProbe(const std::string& path, std::unique_ptr<DriveFile>& file) {
  const Node* node = find(path);
  if (node == nullptr) {
    return folderFailure(path);
  }
  return openForReading(path, file);
}

DriveFailure MemoryDrive::openForReplacing(const std::string& path,
                                           std::unique_ptr<DriveFile>& file) {
  if (const Node* node = find(path); node != nullptr && (node->folder || node->readOnly)) {
    return DriveFailure::refused;
  }
  if (const DriveFailure folder = folderFailure(path); folder != DriveFailure::none) {
    return folder;
  }
  // Nothing is created or emptied at opening; the old content stays readable until the commit.
  file = std::make_unique<PendingText>(*this, path);
  return DriveFailure::none;
}

DriveFailure MemoryDrive::openForNew(const std::string& folder, std::unique_ptr<DriveFile>& file) {
  // folderFailure() judges the parent of the path it is given, so a made-up name "X" turns it onto
  // the folder itself. No file of that name is made or looked for.
  if (const DriveFailure failure = folderFailure(joined(folder, "X"));
      failure != DriveFailure::none) {
    return failure;
  }
  file = std::make_unique<PendingText>(*this, folder, true);
  return DriveFailure::none;
}

DriveFailure MemoryDrive::list(const std::string& folder, const NameFilter& filter,
                               std::vector<DriveEntry>& entries) {
  entries.clear();
  const Node* node = find(folder);
  if (node == nullptr || !node->folder) {
    return node == nullptr ? DriveFailure::missing : DriveFailure::badPath;
  }
  if (node->listing != DriveFailure::none) {
    return node->listing;
  }
  // The closing slash keeps "/artwork/a" out of a listing of "/art". Because the map is sorted,
  // the keys with this prefix stand together, and the loop can stop at the first without it.
  const std::string prefix = folder == "/" ? "/" : folder + "/";
  for (auto it = nodes_.lower_bound(prefix); it != nodes_.end() && it->first.starts_with(prefix);
       ++it) {
    const std::string name = it->first.substr(prefix.size());
    // The empty name is the root's own key when "/" is listed. A slash left in the name means
    // something deeper: in "/art", the key "/art/b/c" gives "b/c" and is skipped, while "/art/b"
    // has its own node and is listed as a folder.
    if (!name.empty() && name.find('/') == std::string::npos && filter.wanted(name)) {
      entries.push_back({name, it->second.folder, !it->second.folder && it->second.readOnly});
    }
  }
  return DriveFailure::none;
}

DriveFailure MemoryDrive::remove(const std::string& path) {
  const Node* node = find(path);
  if (node == nullptr) {
    const DriveFailure folder = folderFailure(path);
    return folder == DriveFailure::none ? DriveFailure::missing : folder;
  }
  if (node->folder) {
    return DriveFailure::refused;
  }
  // `node` dangles from here on, so its checks have to come before.
  nodes_.erase(path);
  return DriveFailure::none;
}

DriveFailure MemoryDrive::freeBytes(const std::string& folder, std::uint64_t& bytes) {
  if (!isFolder(folder)) {
    // Not a folder, so the borrowed name "X" makes folderFailure() say why: badPath for a file,
    // otherwise what the climb finds.
    return folderFailure(joined(folder, "X"));
  }
  // A fixed figure from setFreeBytes(): writes do not lower it, and it is separate from the room
  // fillAfter() sets.
  bytes = freeBytes_;
  return DriveFailure::none;
}

}  // namespace pixboard
