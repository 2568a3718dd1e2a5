// Measures a recorded speaker output: stretches of sound, their tones, their band-limiting.
#include "tests/system/wav_analysis.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tests/support/fourier.hpp"

namespace pixboard::testing {
namespace {

// Walks from the highest byte down, so the last byte ends up most significant: 80 BB 00 00 becomes
// 0xBB80, or 48000. The cast to unsigned keeps a byte above 127 from spreading its sign bits over
// the value.
std::uint32_t littleEndian(const std::string& bytes, std::size_t at, int size) {
  if (at + size > bytes.size()) {
    throw std::runtime_error("WAVE file cut short");
  }
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) {
    value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  }
  return value;
}

// Where the magnitude passes `level` between samples i and i + 1, as a fraction of a sample.
double crossingBetween(double before, double after, double level) {
  const double span = after - before;
  // Going from -300 to 100 through level 0 gives 300 / 400 = 0.75. Equal samples have no slope to
  // divide by, so the crossing is put on the first one.
  return span == 0 ? 0 : (level - before) / span;
}

// The half period of a run of evenly spaced crossings, by least squares over their indexes.
double fittedHalfPeriod(const std::vector<double>& crossings) {
  if (crossings.size() < 2) {
    return 0;
  }
  const double rough = (crossings.back() - crossings.front()) / (crossings.size() - 1);
  double sumJ = 0, sumC = 0, sumJJ = 0, sumJC = 0;
  for (double crossing : crossings) {
    // Each crossing is numbered by the whole half periods since the first one, and the slope of
    // time over number is the result. Crossings at 10, 12 and 14 get 0, 1 and 2, which gives (3 *
    // 40 - 3 * 36) / (3 * 5 - 9) = 2.
    const double j = std::round((crossing - crossings.front()) / rough);
    sumJ += j;
    sumC += crossing;
    sumJJ += j * j;
    sumJC += j * crossing;
  }
  const double n = static_cast<double>(crossings.size());
  return (n * sumJC - sumJ * sumC) / (n * sumJJ - sumJ * sumJ);
}

}  // namespace

Recording readWav(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    throw std::runtime_error("cannot read " + path);
  }
  const std::string bytes{std::istreambuf_iterator<char>(file), {}};
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
    throw std::runtime_error(path + " is no RIFF WAVE file");
  }
  Recording recording;
  bool formatSeen = false;
  // Steps through the chunks, each an id and a size of four bytes followed by its body. Chunks
  // other than the format and the data are skipped.
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id = bytes.substr(at, 4);
    const std::uint32_t size = littleEndian(bytes, at + 4, 4);
    const std::size_t body = at + 8;
    if (id == "fmt ") {
      if (littleEndian(bytes, body, 2) != 1 || littleEndian(bytes, body + 2, 2) != 1 ||
          littleEndian(bytes, body + 14, 2) != 16) {
        throw std::runtime_error(path + " is not 16-bit mono PCM");
      }
      recording.sampleRate = static_cast<int>(littleEndian(bytes, body + 4, 4));
      formatSeen = true;
    } else if (id == "data") {
      // The format must come first, since the samples are decoded on the strength of its check.
      if (!formatSeen || body + size > bytes.size()) {
        throw std::runtime_error(path + " has a bad data chunk");
      }
      for (std::size_t i = 0; i + 1 < size; i += 2) {
        recording.samples.push_back(static_cast<std::int16_t>(littleEndian(bytes, body + i, 2)));
      }
      return recording;
    }
    // Chunk bodies are padded to an even length: a size of 5 moves 8 + 6 bytes on.
    at = body + size + (size & 1);
  }
  throw std::runtime_error(path + " has no data chunk");
}

double plateauAmplitude(const Recording& recording) {
  int loudest = 0;
  for (std::int16_t sample : recording.samples) {
    loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
  }
  // Only samples above a quarter of the loudest count, so silence and the middle of edges don't
  // pull the median down. A fully silent recording leaves none and yields 0.
  std::vector<int> sounding;
  for (std::int16_t sample : recording.samples) {
    if (std::abs(static_cast<int>(sample)) * 4 > loudest) {
      sounding.push_back(std::abs(static_cast<int>(sample)));
    }
  }
  if (sounding.empty()) {
    return 0;
  }
  std::nth_element(sounding.begin(), sounding.begin() + sounding.size() / 2, sounding.end());
  return sounding[sounding.size() / 2];
}

std::vector<SoundStretch> soundStretches(const Recording& recording) {
  const double half = plateauAmplitude(recording) / 2;
  const std::vector<std::int16_t>& s = recording.samples;
  const auto rate = static_cast<double>(recording.sampleRate);
  // At 48000 samples a second this is 16 samples. The wave's own dips through zero must be shorter
  // than that, or they would split a tone.
  const std::size_t silenceSamples = static_cast<std::size_t>(std::ceil(rate / 3000));
  std::vector<SoundStretch> stretches;
  if (half <= 0) {
    return stretches;
  }
  auto magnitude = [&](std::size_t i) { return std::abs(static_cast<double>(s[i])); };

  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && magnitude(i) < half) {
      ++i;
    }
    if (i == s.size()) {
      break;
    }
    SoundStretch stretch;
    stretch.startSeconds =
        i == 0 ? 0 : (i - 1 + crossingBetween(magnitude(i - 1), magnitude(i), half)) / rate;
    std::size_t quietRun = 0;
    std::size_t end = s.size();
    // Stops one short of the last sample because the sign test looks at the next one. A quiet run
    // is known only once it is full: if samples 100 to 115 are quiet, the end is set back to 100.
    for (; i + 1 < s.size(); ++i) {
      quietRun = magnitude(i) < half ? quietRun + 1 : 0;
      if (quietRun == silenceSamples) {
        end = i + 1 - silenceSamples;
        break;
      }
      if ((s[i] > 0) != (s[i + 1] > 0)) {
        stretch.crossingSeconds.push_back((i + crossingBetween(s[i], s[i + 1], 0)) / rate);
      }
    }
    stretch.endSeconds =
        end >= s.size()
            ? static_cast<double>(s.size()) / rate
            : (end - 1 + crossingBetween(magnitude(end - 1), magnitude(end), half)) / rate;
    // Sign changes within the closing quiet run were collected before it was recognised as
    // silence, so they are dropped here.
    std::erase_if(stretch.crossingSeconds,
                  [&](double t) { return t <= stretch.startSeconds || t >= stretch.endSeconds; });
    stretches.push_back(std::move(stretch));
    // Moves past the silence just found, or past the last sample when the sound ran to the end,
    // which also ends the outer loop.
    i = std::max(i, end + silenceSamples);
  }
  return stretches;
}

std::vector<MeasuredTone> tonesOf(const SoundStretch& stretch) {
  // Group the crossings into runs of one half period (within 1 %): each run is the range of
  // crossings from its first index up to the next run's first.
  const std::vector<double>& crossings = stretch.crossingSeconds;
  std::vector<std::size_t> runStarts;
  for (std::size_t i = 0; i < crossings.size(); ++i) {
    // The number of crossings already in the current run. The second one always joins, as there is
    // no spacing yet to compare; later ones must match the run's mean spacing so far.
    const std::size_t count = runStarts.empty() ? 0 : i - runStarts.back();
    if (count >= 2) {
      const double halfPeriod = (crossings[i - 1] - crossings[runStarts.back()]) / (count - 1);
      if (std::abs(crossings[i] - crossings[i - 1] - halfPeriod) <= 0.01 * halfPeriod) {
        continue;
      }
    } else if (count == 1) {
      continue;
    }
    runStarts.push_back(i);
  }
  // A closing sentinel, so that the last run has an end like the others.
  runStarts.push_back(crossings.size());
  auto run = [&](std::size_t k) {
    return std::vector<double>(crossings.begin() + static_cast<std::ptrdiff_t>(runStarts[k]),
                               crossings.begin() + static_cast<std::ptrdiff_t>(runStarts[k + 1]));
  };

  std::vector<MeasuredTone> tones;
  double start = stretch.startSeconds;
  const std::size_t runCount = runStarts.size() - 1;
  for (std::size_t k = 0; k < runCount; ++k) {
    const std::vector<double> edges = run(k);
    // A lone edge has no neighbour to measure against, so its distance from the tone's start
    // serves as the half period.
    const double halfPeriod = edges.size() >= 2 ? fittedHalfPeriod(edges) : edges.front() - start;
    // A half period of 0.001 s gives 500 Hz. The end is provisional and stands only for the last
    // tone.
    MeasuredTone tone{start, stretch.endSeconds, halfPeriod > 0 ? 0.5 / halfPeriod : 0};
    if (k + 1 < runCount) {
      // The wave is low after an odd number of edges: then the next note's rising start is a
      // crossing itself; otherwise its first crossing comes half its period after its start.
      const auto edgeCount = std::lround((edges.back() - start) / halfPeriod);
      const double following = crossings[runStarts[k + 1]];
      const double nextHalf = fittedHalfPeriod(run(k + 1));
      tone.endSeconds = edgeCount % 2 == 1 ? following : following - nextHalf;
    }
    tones.push_back(tone);
    start = tone.endSeconds;
  }
  if (tones.empty()) {
    tones.push_back({stretch.startSeconds, stretch.endSeconds, 0});
  }
  return tones;
}

double energyOutsideHarmonicsDb(const Recording& recording, double fromSeconds, double toSeconds,
                                double frequencyHz) {
  const auto rate = static_cast<double>(recording.sampleRate);
  const auto first = static_cast<std::size_t>(std::ceil(fromSeconds * rate));
  const auto last = std::min(static_cast<std::size_t>(toSeconds * rate), recording.samples.size());
  if (last <= first + 16 || frequencyHz <= 0) {
    throw std::invalid_argument("too short a stretch to analyse");
  }
  const std::size_t n = last - first;
  // The zeros after the n samples space the bins more finely than rate / n: 1000 samples are
  // transformed as 4096.
  std::size_t size = 1;
  while (size < 4 * n) {
    size <<= 1;
  }
  // The window's main lobe spans +-4 bins of rate / n.
  std::vector<std::complex<double>> values(size);
  for (std::size_t i = 0; i < n; ++i) {
    values[i] = blackmanHarris(i, n - 1) * recording.samples[first + i];
  }
  fourierTransform(values);

  const double lobeHz = 5 * rate / static_cast<double>(n);
  double inside = 0, outside = 0;
  // The samples are real, so the upper half of the spectrum mirrors the lower and adds nothing.
  for (std::size_t bin = 0; bin <= size / 2; ++bin) {
    const double hz = static_cast<double>(bin) * rate / static_cast<double>(size);
    // The nearest odd harmonic.
    const double odd = 2 * std::floor(hz / (2 * frequencyHz)) + 1;
    const double distance =
        std::min(std::abs(hz - odd * frequencyHz), std::abs(hz - (odd - 2) * frequencyHz));
    (distance <= lobeHz ? inside : outside) += std::norm(values[bin]);
  }
  // The sums hold squared magnitudes, hence the factor 10: a thousandth of the energy outside
  // reads as -30.
  return 10 * std::log10(outside / inside);
}

}  // namespace pixboard::testing
