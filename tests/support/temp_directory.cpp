// A fresh temporary folder that is the current directory for as long as the object lives.
#include "tests/support/temp_directory.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace pixboard::testing {
namespace {

// Gives a test a folder of its own by moving the whole process into a new directory and, on
// destruction, moving back and deleting it. Because the current directory belongs to the process,
// objects that overlap must be destroyed in reverse order of creation. The sprite files named here
// reach both real folders and memory drives through assetBytes, which needs PIXBOARD_ASSETS to be
// set.
constexpr const char* spriteFileNames[] = {"PIXBOARD.ICO", "PIXBOARD.PRG"};

// The bytes of a shipped asset file. Read through streams, which retry a read that a signal
// interrupts (a fuzzer's timer, say); copy_file gives up with an error on such an interruption.
std::string assetBytes(const char* name) {
  std::ifstream in(assetDirectory() / name, std::ios::binary);
  if (!in) {
    throw std::runtime_error(std::string("cannot read the asset ") + name);
  }
  std::ostringstream bytes;
  // For an empty file this sets the fail bit on `bytes`, not on `in`, and str() still returns an
  // empty string.
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

std::filesystem::path assetDirectory() {
  const char* assets = std::getenv("PIXBOARD_ASSETS");
  if (assets == nullptr) {
    throw std::runtime_error("PIXBOARD_ASSETS is not set");
  }
  return assets;
}

TempDirectory::TempDirectory() : previous_(std::filesystem::current_path()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "pixboard-test-XXXXXX").string();
  // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string;
  // afterwards it holds the real folder's name.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary folder");
  }
  path_ = pattern;
  std::filesystem::current_path(path_);
}

TempDirectory::~TempDirectory() {
  // A destructor must not throw, so failures of the cleanup calls go here and at worst leave the
  // folder behind.
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  // A test may have taken away the owner's rights to this folder, which would stop its entries
  // from being deleted. Only the top folder gets them back.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void TempDirectory::writeFile(const std::string& name, const std::string& bytes) const {
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) {
    throw std::runtime_error("cannot write " + name);
  }
}

std::string TempDirectory::readFile(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + name);
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool TempDirectory::exists(const std::string& name) const {
  return std::filesystem::exists(path_ / name);
}

void TempDirectory::installSpriteFiles(const std::string& below) const {
  const std::filesystem::path folder = path_ / below;
  std::filesystem::create_directories(folder);
  // Copied through streams, never copy_file (see assetBytes).
  for (const char* name : spriteFileNames) {
    writeFile((std::filesystem::path(below) / name).string(), assetBytes(name));
  }
}

std::shared_ptr<HostFolderDrive> TempDirectory::drive() const {
  return std::make_shared<HostFolderDrive>(std::filesystem::canonical(path_).string());
}

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // The directory iterator promises no order, so sorting makes the result comparable with a fixed
  // list.
  std::ranges::sort(names);
  return names;
}

void installSpriteFiles(MemoryDrive& drive, const std::string& folder) {
  // If reading an asset throws, the static stays uninitialised and the next call tries again.
  static const std::map<std::string, std::string> sprites = [] {
    std::map<std::string, std::string> files;
    for (const char* name : spriteFileNames) {
      files[name] = assetBytes(name);
    }
    return files;
  }();
  for (const auto& [name, bytes] : sprites) {
    // The root is special-cased to avoid a double slash: "/" gives "/PIXBOARD.ICO", while "/ART"
    // gives "/ART/PIXBOARD.ICO".
    drive.addFile((folder == "/" ? "" : folder) + "/" + name, bytes);
  }
}

}  // namespace pixboard::testing
