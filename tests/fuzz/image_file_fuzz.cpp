// Fuzzes the image-file reader: any bytes as a file read integer by integer on channel 1. The
// reader must end with 62 (past the end) or 6 (overflow) and nothing else, and the values it
// read, written back and read again, must come back the same, followed by the end of the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/drives/memory_drive.hpp"
#include "services/error.hpp"
#include "services/file_channel.hpp"
#include "tests/fuzz/fuzz_support.hpp"
#include "tests/support/drawing_text.hpp"

using namespace pixboard;

namespace {

constexpr std::size_t mostValues = 1000;

// Reads until an error; returns the values read and the error's number.
std::vector<std::int16_t> readAll(FileChannel& channel, const std::string& name, int& error) {
  std::vector<std::int16_t> values;
  channel.openFile(name, FileMode::input);
  error = 0;
  try {
    while (values.size() < mostValues) {
      values.push_back(channel.readInteger());
    }
  } catch (const ServiceError& failure) {
    error = failure.number();
  }
  channel.abandonFile();
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // On a drive in memory: the reader is what is fuzzed, not the disk.
  const auto drive = std::make_shared<MemoryDrive>();
  drive->addFile("/INPUT.DRW", std::string(reinterpret_cast<const char*>(data), size));
  FileChannel channel{drive};
  int error = 0;
  const std::vector<std::int16_t> values = readAll(channel, "INPUT.DRW", error);
  if (values.size() == mostValues) {
    return 0;
  }
  fuzzing::require(error == static_cast<int>(ErrorNumber::inputPastEndOfFile) ||
                       error == static_cast<int>(ErrorNumber::overflow),
                   "reading ended with error " + std::to_string(error));

  channel.openFile("COPY.DRW", FileMode::output);
  for (std::int16_t value : values) {
    channel.writeInteger(value);
  }
  channel.closeFile();
  fuzzing::require(drive->fileBytes("/COPY.DRW") == testing::drawingFileText(values),
                   "the values are not written as sign, digits and one space");
  int copyError = 0;
  const std::vector<std::int16_t> copy = readAll(channel, "COPY.DRW", copyError);
  fuzzing::require(copy == values, "the values written back read differently");
  fuzzing::require(copyError == static_cast<int>(ErrorNumber::inputPastEndOfFile),
                   "the copy does not end after its values");
  return 0;
}
