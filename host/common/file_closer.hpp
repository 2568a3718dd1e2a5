// Closes a C stream that a std::unique_ptr holds, for the files the hosts write.
#pragma once

#include <cstdio>
#include <memory>

namespace pixboard {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

using FilePointer = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace pixboard
