// The yes/no question that six commands ask first.
#pragma once

#include "editor/entry.hpp"
#include "editor/program.hpp"

namespace pixboard {

enum class Question { save, load, newPicture, clear, end, restore };

// Asks at row 5, column 65 with its tone (or the End tune), waits for one key: Y/y continues at
// the command, N/n blanks the question and continues at editLoop, any other key asks again.
Entry confirmPrompt(Program& program, Question question);

}  // namespace pixboard
