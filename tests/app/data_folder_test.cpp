// The data folder is found from the executable's path, wherever the tree was put.
#include "app/data_folder.hpp"

#include <gtest/gtest.h>

namespace pixboard {
namespace {

TEST(DataFolder, IsShareBesideTheExecutablesFolder) {
  struct Case {
    const char* executable;
    const char* dataFolder;
  };
  const Case cases[] = {
      {"/usr/bin/pixboard", "/usr/share/pixboard"},
      {"/home/ann/unpacked/usr/bin/pixboard", "/home/ann/unpacked/usr/share/pixboard"},
      {"/opt/pixboard/bin/../bin/pixboard", "/opt/pixboard/share/pixboard"},
      {"/pixboard", "/share/pixboard"},
      {"bin/pixboard", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dataFolderFor(c.executable), c.dataFolder) << c.executable;
  }
}

}  // namespace
}  // namespace pixboard
