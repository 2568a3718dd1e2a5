// Turns sprite art into a sprite file: the art's pixels captured as an image block by the
// services, padded with zero words to the file's word count and written as the program writes it.
//
// Usage: pixboard_make_sprite ART cursor|logo OUTPUT
// ART has one line per pixel row and one character per pixel: a hex digit 0-F for the colour,
// '.' for colour 0; lines starting with '#' are comments.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "editor/image_file.hpp"
#include "host/drives/host_folder_drive.hpp"
#include "services/error.hpp"
#include "services/file_channel.hpp"
#include "services/image_block.hpp"
#include "services/surface.hpp"

namespace pixboard {
namespace {

std::vector<std::string> readArt(const std::string& path) {
  std::ifstream file(path);
  if (!file) {
    throw std::runtime_error(path + ": cannot be read");
  }
  std::vector<std::string> rows;
  for (std::string line; std::getline(file, line);) {
    if (!line.starts_with('#')) {
      rows.push_back(line);
    }
  }
  while (!rows.empty() && rows.back().empty()) {
    rows.pop_back();
  }
  if (rows.empty() || rows[0].empty()) {
    throw std::runtime_error(path + ": the art must be a non-empty rectangle");
  }
  for (const std::string& row : rows) {
    if (row.size() != rows[0].size()) {
      throw std::runtime_error(path + ": the art must be a non-empty rectangle");
    }
  }
  return rows;
}

std::uint8_t colourOf(char pixel, const std::string& path) {
  const std::string_view digits = "0123456789ABCDEF";
  if (pixel == '.') {
    return 0;
  }
  const std::size_t colour = digits.find(pixel);
  if (colour == std::string_view::npos) {
    throw std::runtime_error(path + ": a pixel must be a hex digit or '.'");
  }
  return static_cast<std::uint8_t>(colour);
}

std::size_t wordCountOf(std::string_view kind) {
  if (kind == "cursor") {
    return image_file::cursorWords;
  }
  if (kind == "logo") {
    return image_file::logoWords;
  }
  throw std::runtime_error("the kind of sprite is cursor or logo, not " + std::string(kind));
}

void makeSprite(const std::string& artPath, std::string_view kind, const std::string& output) {
  const std::vector<std::string> art = readArt(artPath);
  const int width = static_cast<int>(art[0].size());
  const int height = static_cast<int>(art.size());
  Surface surface(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      surface.set(x, y, colourOf(art[y][x], artPath));
    }
  }
  std::vector<std::int16_t> words(wordCountOf(kind), 0);
  const int needed = imageBlockWords(width, height);
  if (needed > static_cast<int>(words.size())) {
    throw std::runtime_error(artPath + ": the block needs " + std::to_string(needed) +
                             " words, more than " + std::to_string(words.size()));
  }
  captureImage(surface, {0, 0}, {width - 1, height - 1}, words);
  FileChannel channel{std::make_shared<HostFolderDrive>()};
  try {
    writeImageFile(channel, FileNaming::hostPath, output, words);
  } catch (const ServiceError& error) {
    throw std::runtime_error(output + ": " + std::string(serviceErrorMessage(error.number())));
  }
}

}  // namespace
}  // namespace pixboard

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: pixboard_make_sprite ART cursor|logo OUTPUT\n";
    return 2;
  }
  try {
    pixboard::makeSprite(argv[1], argv[2], argv[3]);
  } catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return 1;
  }
  return 0;
}
