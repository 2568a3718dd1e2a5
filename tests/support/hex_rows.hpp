// Pictures written in tests as rows of hexadecimal colour digits, one a pixel: drawn onto a
// surface, and read back from one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "services/screen.hpp"
#include "services/surface.hpp"

namespace pixboard::testing {

// Draws the rows with their first digit at the top-left point.
inline void drawHexRows(Surface& surface, Point topLeft, const std::vector<std::string>& rows) {
  for (std::size_t y = 0; y < rows.size(); ++y) {
    for (std::size_t x = 0; x < rows[y].size(); ++x) {
      const int colour = std::stoi(std::string(1, rows[y][x]), nullptr, 16);
      surface.set(topLeft.x + static_cast<int>(x), topLeft.y + static_cast<int>(y),
                  static_cast<std::uint8_t>(colour));
    }
  }
}

// The rectangle of the surface at the top-left point, as rows of digits from the top.
inline std::vector<std::string> hexRows(const Surface& surface, Point topLeft, int width,
                                        int height) {
  std::vector<std::string> rows;
  for (int y = topLeft.y; y < topLeft.y + height; ++y) {
    std::string row;
    for (int x = topLeft.x; x < topLeft.x + width; ++x) {
      row += "0123456789ABCDEF"[surface.at(x, y)];
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace pixboard::testing
