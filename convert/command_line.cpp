// Parsing of the converter's arguments; options may stand anywhere among the files.
#include "convert/command_line.hpp"

#include <charconv>
#include <stdexcept>

#include "convert/palette_mapping.hpp"

namespace pixboard {
namespace {

// The whole number from `lowest` to `highest` that the option's value is.
int wholeValue(std::string_view option, std::string_view text, int lowest, int highest) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < lowest ||
      value > highest) {
    throw std::invalid_argument(std::string(option) + " takes a whole number from " +
                                std::to_string(lowest) + " to " + std::to_string(highest) +
                                ", not " + std::string(text));
  }
  return value;
}

int scaleValue(std::string_view text) {
  return wholeValue("--scale", text, 1, largestScale);
}

FileKind targetKind(std::string_view text) {
  if (text == "png") {
    return FileKind::png;
  }
  if (text == "drw") {
    return FileKind::drawing;
  }
  throw std::invalid_argument("--to takes png or drw, not " + std::string(text));
}

void checkPair(const ConvertCommand& command) {
  if (command.files.size() != 2) {
    throw std::invalid_argument("give one input and one output file, or --to and the inputs");
  }
  const auto in = fileKindOf(command.files[0]);
  const auto out = fileKindOf(command.files[1]);
  if (!in || !out || *in == *out) {
    throw std::invalid_argument("one file must be a drawing (.DRW) and the other a PNG (.png)");
  }
}

}  // namespace

ConvertCommand parseConvertCommand(std::span<const std::string_view> arguments) {
  ConvertCommand command;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    const auto value = [&]() -> std::string_view {
      if (i + 1 >= arguments.size()) {
        throw std::invalid_argument(std::string(argument) + " needs a value");
      }
      return arguments[++i];
    };
    if (optionsEnded || argument.empty() || argument.front() != '-' || argument == "-") {
      command.files.emplace_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help") {
      command.action = ConvertCommand::Action::help;
      return command;
    } else if (argument == "--version") {
      command.action = ConvertCommand::Action::version;
      return command;
    } else if (argument == "--scale") {
      command.options.scale = scaleValue(value());
    } else if (argument == "--block") {
      command.options.block = true;
    } else if (argument == "--transparent") {
      command.options.transparent = true;
    } else if (argument == "--to") {
      command.to = targetKind(value());
    } else if (argument == "--thumbnail") {
      command.action = ConvertCommand::Action::thumbnail;
      command.thumbnailSize = wholeValue(argument, value(), 1, 1 << 20);
    } else {
      throw std::invalid_argument("unknown option " + std::string(argument));
    }
  }
  if (command.action == ConvertCommand::Action::thumbnail) {
    if (command.to || command.files.size() != 2) {
      throw std::invalid_argument("--thumbnail takes a size, one drawing and one PNG");
    }
    if (command.options.scale) {
      throw std::invalid_argument("--thumbnail works out its own scale: leave out --scale");
    }
  } else if (command.to) {
    if (command.files.empty()) {
      throw std::invalid_argument("--to needs at least one file to convert");
    }
  } else {
    checkPair(command);
  }
  return command;
}

std::string_view convertUsage() {
  return "usage: pixboard-convert IN OUT [--scale N] [--block] [--transparent]\n"
         "       pixboard-convert --to png|drw [--scale N] [--block] [--transparent] FILE...\n"
         "       pixboard-convert --thumbnail SIZE [--block] [--transparent] IN OUT\n"
         "       pixboard-convert --help | --version\n"
         "\n"
         "Converts PIXBOARD drawings (.DRW) to PNG and PNG to drawings; the extensions, in\n"
         "either case, give the direction.\n"
         "  --scale N      each pixel of the drawing is an N x N square in the PNG (1 to 64);\n"
         "                 an import without it takes any whole multiple of 42 x 30 or 43 x 31\n"
         "  --block        the whole 43 x 31 block of the file, margin column and row included,\n"
         "                 rather than the 42 x 30 picture (on import: only that size)\n"
         "  --transparent  PNGs written show colour 0 fully transparent (an import always\n"
         "                 takes a fully transparent pixel as colour 0)\n"
         "  --to png|drw   converts each FILE beside itself under the new extension\n"
         "  --thumbnail SIZE  the drawing IN (whatever its name) as the PNG OUT, enlarged by the\n"
         "                 largest whole scale that keeps it within SIZE x SIZE (at least 1)\n"
         "  --help         shows this text\n"
         "  --version      shows the version\n"
         "Exit status: 0 done; 1 a file could not be read or written, or was refused;\n"
         "2 a usage error.\n";
}

}  // namespace pixboard
