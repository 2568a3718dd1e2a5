// Outputs of the converter read back as RGBA and compared with the pictures they should show.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "convert/palette_mapping.hpp"
#include "convert/picture.hpp"

namespace pixboard::testing {

// Any PNG file as 8-bit RGBA, whatever its size. Fails the test when it cannot be read.
RgbaImage readRgbaPng(const std::string& path);

// Whether the image holds the picture with its top-left corner at (left, top), each pixel a
// scale x scale square in its palette colour; colour 0 fully transparent when `transparent`.
// The failure names the first pixel that differs.
::testing::AssertionResult showsPicture(const RgbaImage& image, int left, int top,
                                        const Picture& picture, int scale,
                                        bool transparent = false);

// The picture of the tests' numbered drawing (42 x 30, or 43 x 31 for the block): drawing 0 is the
// stripe of the fixtures, and each number gives other colours, in a slant of its own from 16 on,
// so that a pixel of one drawing in the place of another's shows.
Picture stripePicture(int number = 0, bool block = false);
// The drawing file whose picture that is.
std::string stripeDrawing(int number = 0);

}  // namespace pixboard::testing
