// The converter run as a process in a fresh folder: its status and both streams.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/convert/png_fixtures.hpp"
#include "tests/support/drawing_file_scenarios.hpp"

namespace pixboard::testing {

struct ConvertRun {
  int status = -1;
  std::string out;
  std::string err;
};

class ConvertCommandTest : public ::testing::Test {
 protected:
  // Runs the converter in the folder with the arguments (a shell command line).
  ConvertRun convert(const std::string& arguments) {
    const std::string command = std::string("'") + PIXBOARD_CONVERT_EXE + "' " + arguments + " >" +
                                outputs + "/out 2>" + outputs + "/err";
    const int result = std::system(command.c_str());
    ConvertRun run;
    run.status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    run.out = folder.readFile(outputs + "/out");
    run.err = folder.readFile(outputs + "/err");
    return run;
  }

  // The names in the folder, the streams' folder left out.
  std::vector<std::string> names() {
    std::vector<std::string> all = folderNames();
    std::erase(all, outputs);
    return all;
  }

  void SetUp() override { std::filesystem::create_directory(outputs); }

  TempDirectory folder;
  const std::string outputs = "streams";
  const std::string drawing = drawingFileText(drawingWords(stripeCells(43, 31)));
};

}  // namespace pixboard::testing
