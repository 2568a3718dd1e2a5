// The pieces of a spectrum for the measures of the speaker's sound: a fast Fourier transform and
// the window that keeps a stretch's edges from smearing energy across the bins.
#pragma once

#include <complex>
#include <cstddef>
#include <vector>

namespace pixboard::testing {

// In-place radix-2 FFT; the size must be a power of two.
void fourierTransform(std::vector<std::complex<double>>& values);

// The four-term Blackman-Harris window at sample i of a period of `period` samples: its side
// lobes lie 92 dB down.
double blackmanHarris(std::size_t i, std::size_t period);

}  // namespace pixboard::testing
