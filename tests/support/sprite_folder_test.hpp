// The fixtures of the scenario tests: each test runs in its own folder holding the sprite files,
// in memory where the disk is not what it tests, on a real temporary folder where it is.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/memory_folder.hpp"
#include "tests/support/temp_directory.hpp"

namespace pixboard::testing {

class SpriteFolderTest : public ::testing::Test {
 protected:
  SpriteFolder folder;
};

class MemoryFolderTest : public ::testing::Test {
 protected:
  MemoryFolder folder;
};

}  // namespace pixboard::testing
