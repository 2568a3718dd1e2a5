// The fixture of the scenario tests: each test runs in its own folder holding the sprite files.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/temp_directory.hpp"

namespace pixboard::testing {

class SpriteFolderTest : public ::testing::Test {
 protected:
  SpriteFolder folder;
};

}  // namespace pixboard::testing
