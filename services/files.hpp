// Deleting files by pattern and listing the files that match a pattern on the screen.
#pragma once

#include <string_view>

#include "services/file_channel.hpp"
#include "services/screen.hpp"

namespace pixboard {

enum class NoMatch { raiseError, listNothing };

class Files {
 public:
  Files(Screen& screen, FileChannel& channel) : screen_(screen), channel_(channel) {}

  // Deletes every file that matches; 53 when none does, 55 when a match is open on channel 1,
  // 75 when a match is read-only (then nothing is deleted).
  void deleteFile(std::string_view pattern);
  // Prints the directory line, the matches four to a line and the free-space line. With no
  // match, raises 53 after the directory line, or (listNothing) goes on to the free-space line.
  void listFiles(std::string_view pattern, NoMatch noMatch = NoMatch::raiseError);

 private:
  Screen& screen_;
  FileChannel& channel_;
};

}  // namespace pixboard
