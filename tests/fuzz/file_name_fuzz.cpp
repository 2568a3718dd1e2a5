// Fuzzes file-name normalisation. Input: one byte choosing whether wildcards are allowed and
// how deep the current directory is, then the name. Normalising either refuses the name with
// 52, 64 or 68, or gives a capitalised last part free of the characters a name may not hold,
// below a path with no empty, "." or ".." parts; a valid 8.3 name matches itself as a pattern.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "services/error.hpp"
#include "services/file_names.hpp"
#include "tests/fuzz/fuzz_support.hpp"

using namespace pixboard;

namespace {

constexpr std::string_view refusedCharacters = "\"+,:;<=>[]|/\\";
constexpr std::string_view currentDirectories[] = {"/", "/work", "/work/folder/deeper"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) {
    return 0;
  }
  const Wildcards wildcards = data[0] & 1 ? Wildcards::allowed : Wildcards::refused;
  const std::string_view current = currentDirectories[(data[0] >> 1) % 3];
  const std::string name(reinterpret_cast<const char*>(data + 1), size - 1);

  NormalizedName normalized;
  try {
    normalized = normalizeFileName(name, current, wildcards);
  } catch (const ServiceError& error) {
    const int number = error.number();
    fuzzing::require(number == 52 || number == 64 || number == 68,
                     "normalising refused with " + std::to_string(number));
    fuzzing::require(number != 52 || name.empty(), "52 for a name that is not empty");
    return 0;
  }
  fuzzing::require(!name.empty(), "an empty name was accepted");
  for (const std::string& part : normalized.directories) {
    fuzzing::require(!part.empty() && part != "." && part != "..",
                     "a directory part \"" + part + "\"");
  }
  for (unsigned char c : normalized.name) {
    fuzzing::require(c >= 32 && refusedCharacters.find(static_cast<char>(c)) == std::string::npos,
                     "the name holds character " + std::to_string(c));
    fuzzing::require(c < 'a' || c > 'z', "the name holds a small letter");
    fuzzing::require(wildcards == Wildcards::allowed || (c != '*' && c != '?'),
                     "a wildcard where none is allowed");
  }
  const std::string path = normalized.hostPath();
  fuzzing::require(!path.empty() && path.front() == '/', "the host path is not absolute");
  for (std::string_view bad : {"//", "/./", "/../"}) {
    fuzzing::require(path.find(bad) == std::string::npos,
                     "the host path holds " + std::string(bad));
  }
  const std::string line = dosDirectoryLine(normalized.hostDirectory());
  fuzzing::require(line.rfind("C:\\", 0) == 0 && line.find('/') == std::string::npos,
                   "the directory line reads " + line);
  if (isDosFileName(normalized.name)) {
    fuzzing::require(matchesPattern(normalized.name, normalized.name),
                     normalized.name + " does not match itself");
  }
  return 0;
}
