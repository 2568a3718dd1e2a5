// The yes/no question that six commands ask first: the question at row 5, column 65, a tone
// (or the End tune), one key; yes goes on to the command, no back to the editing loop.
#include "commands/confirm_prompt.hpp"

#include <string>
#include <string_view>

namespace pixboard {
namespace {

struct QuestionText {
  std::string_view text;
  bool playsTune;       // the End question plays a tune in place of the tone
  int blankCharacters;  // what a no blanks
  Entry onYes;
};

QuestionText questionText(Question question) {
  switch (question) {
    case Question::save:
      return {"Save? (Y/N)", false, 11, Entry::saveDialog};
    case Question::load:
      return {"Load? (Y/N)", false, 11, Entry::loadDialog};
    case Question::newPicture:
      return {"New? (Y/N) ", false, 11, Entry::newCommand};
    case Question::clear:
      return {"Cls? (Y/N) ", false, 11, Entry::clearCommand};
    case Question::end:
      return {"End? (Y/N) ", true, 11, Entry::endCommand};
    case Question::restore:
      return {"Life? (Y/N) ", false, 12, Entry::restoreCommand};
  }
  return {"", false, 0, Entry::editLoop};
}

constexpr int questionRow = 5;
constexpr int questionColumn = 65;
constexpr int toneHz = 1500;
constexpr double toneTicks = 1;
constexpr std::string_view endTune = "L64O2CB";

}  // namespace

Entry confirmPrompt(Program& program, Question question) {
  Services& services = program.services;
  Screen& screen = services.screen;
  std::string& keyText = program.state.keyText;
  const QuestionText asked = questionText(question);

  // Any key but a yes or a no asks again, with the sound again; there is no time-out.
  for (;;) {
    screen.locateText(questionRow, questionColumn);
    screen.printText(asked.text, true);
    if (asked.playsTune) {
      services.sound.playTune(endTune);
    } else {
      services.sound.playTone(toneHz, toneTicks);
    }
    keyText = services.keyboard.waitKey();
    if (keyText == "Y" || keyText == "y") {
      return asked.onYes;
    }
    if (keyText == "N" || keyText == "n") {
      screen.locateText(questionRow, questionColumn);
      screen.printText(std::string(asked.blankCharacters, ' '), true);
      return Entry::editLoop;
    }
  }
}

}  // namespace pixboard
