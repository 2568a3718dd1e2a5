// The yes/no question that six commands ask first.
#pragma once

#include <cstddef>

#include "editor/entry.hpp"
#include "editor/program.hpp"

namespace pixboard {

enum class Question { save, load, newPicture, clear, end, restore };

// Where every question is asked, and the tone it sounds (56.64 ms); the file dialogs and End
// sound the same tone.
inline constexpr int questionRow = 5;
inline constexpr int questionColumn = 65;
inline constexpr int questionToneHz = 1500;
inline constexpr double questionToneTicks = 1;
// Eleven blanks take away any question: the twelfth character of "Life? (Y/N) " is a space.
inline constexpr std::size_t questionBlankWidth = 11;

// Asks at the question's place with its tone (or the End tune), waits for one key: Y/y continues
// at the command, N/n blanks the question and continues at editLoop, any other key asks again.
Entry confirmPrompt(Program& program, Question question);

// Prints `width` blanks over the question's place, ending the line.
void blankQuestion(Screen& screen, std::size_t width = questionBlankWidth);

}  // namespace pixboard
