// pixboard-convert: drawing files to PNG and back, one pair or many files at once.
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "convert/command_line.hpp"
#include "convert/conversion.hpp"
#include "convert/conversion_error.hpp"

namespace pixboard {
namespace {

void tell(const std::string& line) {
  std::cerr << "pixboard-convert: " << line << '\n';
}

// One conversion; true when it was done.
bool convertOne(const std::string& in, const std::string& out, const ConversionOptions& options) {
  try {
    for (const std::string& note : convertFile(in, out, options)) {
      tell(note);
    }
    return true;
  } catch (const ConversionError& error) {
    tell(error.what());
    return false;
  }
}

int run(const ConvertCommand& command) {
  if (!command.to) {
    return convertOne(command.files[0], command.files[1], command.options)
               ? ConvertStatus::done
               : ConvertStatus::fileFailed;
  }
  const FileKind target = *command.to;
  const FileKind source = target == FileKind::png ? FileKind::drawing : FileKind::png;
  bool allDone = true;
  for (const std::string& in : command.files) {
    if (fileKindOf(in) != source) {
      tell(in + ": is not a " + (source == FileKind::png ? "PNG (.png)" : "drawing (.DRW)"));
      allDone = false;
      continue;
    }
    allDone = convertOne(in, pathWithKind(in, target), command.options) && allDone;
  }
  return allDone ? ConvertStatus::done : ConvertStatus::fileFailed;
}

}  // namespace
}  // namespace pixboard

int main(int argc, char** argv) {
  using namespace pixboard;
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  ConvertCommand command;
  try {
    command = parseConvertCommand(arguments);
  } catch (const std::invalid_argument& error) {
    std::cerr << "pixboard-convert: " << error.what() << '\n' << convertUsage();
    return ConvertStatus::usageError;
  }
  if (command.action == ConvertCommand::Action::convert) {
    return run(command);
  }
  if (command.action == ConvertCommand::Action::help) {
    std::cout << convertUsage();
  } else {
    std::cout << "pixboard-convert " PIXBOARD_VERSION "\n";
  }
  std::cout.flush();
  // Output that could not be written (a full disk, a closed pipe) is no success.
  return std::cout ? ConvertStatus::done : ConvertStatus::fileFailed;
}
