// Shared pieces of the scenario tests of the file dialogs and the error trap: a small picture
// painted by keys, and checks of the picture shown in the preview and the grid, of the tones
// and of the text rows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "services/sound.hpp"
#include "tests/support/drawing_text.hpp"
#include "tests/support/session.hpp"
#include "tests/support/sprite_folder_test.hpp"

namespace pixboard::testing {

// Four cells in colours that use every plane, one of them in the far corner of the grid.
inline const std::vector<PaintedCell> samplePicture = {
    {1, 1, 1}, {2, 2, 8}, {3, 3, 15}, {42, 30, 14}};

// Paints samplePicture and leaves the cursor on (41, 29), a blank cell.
inline const std::string paintSamplePicture =
    " <PgDn>zzzzzzz <PgDn>zzzzzzz <Up><Up><Up><Left><Left><Left>x <Home>";

using DrawingFolderTest = MemoryFolderTest;
// Where the test is about what a real file system does (limits, sizes, another program's files).
using DrawingOnAFolderTest = SpriteFolderTest;

// Checks every pixel of the capture rectangle against the cells (all else colour 0), and every
// cell interior of the grid except the one under the cursor, whose sprite may be shown.
// Pixels of the capture rectangle outside the cells can be given as cells of column or row 0.
inline void expectPicture(const Session& session, const std::vector<PaintedCell>& cells) {
  auto colourOf = [&](int column, int row) {
    for (const PaintedCell& cell : cells) {
      if (cell.column == column && cell.row == row) {
        return cell.colour;
      }
    }
    return 0;
  };
  int wrongPreviewPixels = 0;
  for (int y = 160; y <= 190; ++y) {
    for (int x = 530; x <= 572; ++x) {
      wrongPreviewPixels += session.pixel(x, y) != colourOf(x - 530, y - 160);
    }
  }
  EXPECT_EQ(wrongPreviewPixels, 0) << "pixels of the capture rectangle differ";
  auto cellShows = [&](int column, int row, int colour) {
    for (int y = 10 * row + 1; y <= 10 * row + 9; ++y) {
      for (int x = 10 * column + 1; x <= 10 * column + 9; ++x) {
        if (session.pixel(x, y) != colour) {
          return false;
        }
      }
    }
    return true;
  };
  const EditorState& state = session.program.state;
  int wrongCells = 0;
  for (int row = 1; row <= 30; ++row) {
    for (int column = 1; column <= 42; ++column) {
      const bool underCursor = column == state.cursor.column && row == state.cursor.row;
      wrongCells += !underCursor && !cellShows(column, row, colourOf(column, row));
    }
  }
  EXPECT_EQ(wrongCells, 0) << "grid cells differ from the picture";
}

// The tones of the run at this frequency and length in player periods.
inline int countTones(const Session& session, int frequencyHz, int periods) {
  int count = 0;
  for (const Tone& tone : session.host.tones()) {
    const double lengthPeriods = (tone.endSeconds - tone.startSeconds) / playerPeriodSeconds;
    if (tone.frequencyHz == soundingFrequencyHz(frequencyHz) &&
        std::abs(lengthPeriods - periods) < 1e-6) {
      ++count;
    }
  }
  return count;
}

// The dialogs' short beep (3 periods, 5.15 ms) and the questions' tone (33 periods, 56.64 ms).
inline int shortBeeps(const Session& session) {
  return countTones(session, 1500, 3);
}
inline int questionTones(const Session& session) {
  return countTones(session, 1500, 33);
}

// The names in the current folder, sorted, hidden ones included.
inline std::vector<std::string> folderNames() {
  return testing::namesIn(".");
}

// Text rows as shown, trailing blanks dropped.
inline std::string rowText(const Session& session, int row) {
  std::string text = session.textAt(row, 1, 80);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) {
    text.pop_back();
  }
  return text;
}

// The first row that shows the text, 0 if none does.
inline int rowShowing(const Session& session, const std::string& text) {
  for (int row = 1; row <= 25; ++row) {
    if (rowText(session, row).find(text) != std::string::npos) {
      return row;
    }
  }
  return 0;
}

}  // namespace pixboard::testing
