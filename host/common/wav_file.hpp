// WAV files of the speaker: 16-bit mono samples at 48 kHz, written as they come beside the file
// they replace, put in place whole at the end.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/common/output_file.hpp"
#include "host/drive.hpp"

namespace pixboard {

// The most samples a WAV file holds: its sizes are 32-bit (about 12 hours at 48 kHz).
inline constexpr std::uint64_t mostWavSamples = (0xFFFFFFFFull - 36) / 2;

// A RIFF WAVE file open for appending samples; close() fills in the sizes in its header. A
// recording longer than the format can hold (about 12 hours) keeps its beginning and fails at
// close().
class WavFile {
 public:
  // Throws HostOutputError when the file cannot be created.
  WavFile(Drive& drive, const std::string& path);

  // Throws HostOutputError when the samples cannot be written; the old file stays.
  void append(std::span<const std::int16_t> samples);
  // Fills in the header and puts the file in place. Throws HostOutputError when anything could
  // not be written.
  void close();

 private:
  OutputFile file_;
  std::uint32_t dataBytes_ = 0;
  bool tooLong_ = false;
  std::vector<char> bytes_;  // one block of samples, little-endian
};

}  // namespace pixboard
