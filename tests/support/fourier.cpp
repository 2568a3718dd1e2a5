// The pieces of a spectrum for the measures of the speaker's sound.
#include "tests/support/fourier.hpp"

#include <cmath>
#include <numbers>
#include <utility>

namespace pixboard::testing {

// Transforms the values in place: they are first put into bit-reversed order, then merged by
// butterflies into spectra of 2, 4, 8 and so on up to n points, without scaling by 1/n. The window
// is a separate function of the sample's position.
void fourierTransform(std::vector<std::complex<double>>& values) {
  const std::size_t n = values.size();
  // j is i with its bits reversed, counted up by carrying downwards from the top bit: for n = 8, i
  // = 1, 2, 3 give j = 4, 2, 6.
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) {
      j ^= bit;
    }
    j ^= bit;
    // Without this test each pair would be swapped twice and end up where it began.
    if (i < j) {
      std::swap(values[i], values[j]);
    }
  }
  for (std::size_t length = 2; length <= n; length <<= 1) {
    const double angle = -2 * std::numbers::pi / static_cast<double>(length);
    const std::complex<double> step(std::cos(angle), std::sin(angle));
    for (std::size_t start = 0; start < n; start += length) {
      std::complex<double> twiddle(1, 0);
      for (std::size_t k = 0; k < length / 2; ++k) {
        const std::complex<double> even = values[start + k];
        const std::complex<double> odd = values[start + k + length / 2] * twiddle;
        values[start + k] = even + odd;
        values[start + k + length / 2] = even - odd;
        twiddle *= step;
      }
    }
  }
}

// The weight rises from 0.00006 at i = 0 to 1 at half the period.
double blackmanHarris(std::size_t i, std::size_t period) {
  const double phase = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(period);
  return 0.35875 - 0.48829 * std::cos(phase) + 0.14128 * std::cos(2 * phase) -
         0.01168 * std::cos(3 * phase);
}

}  // namespace pixboard::testing
