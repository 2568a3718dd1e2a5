// WAV files of the speaker: the header, and samples appended as the run goes on.
#include "host/common/wav_file.hpp"

#include <limits>
#include <stdexcept>

#include "host/common/tone_renderer.hpp"
#include "host/host.hpp"

namespace pixboard {
namespace {

constexpr int channels = 1;
constexpr int bitsPerSample = 16;
constexpr int bytesPerSample = bitsPerSample / 8;
constexpr std::uint32_t headerBytes = 44;
constexpr auto mostDataBytes = static_cast<std::uint32_t>(mostWavSamples * bytesPerSample);

void putLittleEndian(std::string& bytes, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) {
    bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
}

// The RIFF WAVE layout: "RIFF", size, "WAVE", a 16-byte "fmt " chunk (PCM, channels, rate, bytes
// per second, block align, bits), then "data", its size and the samples, all little-endian.
std::string header(std::uint32_t dataBytes) {
  std::string bytes;
  bytes += "RIFF";
  putLittleEndian(bytes, headerBytes - 8 + dataBytes, 4);
  bytes += "WAVEfmt ";
  putLittleEndian(bytes, 16, 4);
  putLittleEndian(bytes, 1, 2);
  putLittleEndian(bytes, channels, 2);
  putLittleEndian(bytes, audioSampleRate, 4);
  putLittleEndian(bytes, audioSampleRate * channels * bytesPerSample, 4);
  putLittleEndian(bytes, channels * bytesPerSample, 2);
  putLittleEndian(bytes, bitsPerSample, 2);
  bytes += "data";
  putLittleEndian(bytes, dataBytes, 4);
  return bytes;
}

}  // namespace

WavFile::WavFile(Drive& drive, const std::string& path) : file_(drive, "--wav", path) {
  file_.write(header(0));
}

void WavFile::append(std::span<const std::int16_t> samples) {
  const std::size_t room = (mostDataBytes - dataBytes_) / bytesPerSample;
  if (samples.size() > room) {
    tooLong_ = true;
    samples = samples.first(room);
  }
  bytes_.resize(samples.size() * bytesPerSample);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const auto value = static_cast<std::uint16_t>(samples[i]);
    bytes_[2 * i] = static_cast<char>(value & 0xFF);
    bytes_[2 * i + 1] = static_cast<char>(value >> 8);
  }
  file_.write({bytes_.data(), bytes_.size()});
  dataBytes_ += static_cast<std::uint32_t>(bytes_.size());
}

void WavFile::close() {
  file_.writeAt(0, header(dataBytes_));
  file_.commit();
  if (tooLong_) {
    throw HostOutputError(file_.path() +
                          ": the recording is longer than a WAV file holds; it keeps "
                          "its beginning");
  }
}

}  // namespace pixboard
