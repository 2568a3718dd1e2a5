// The yes/no question that six commands ask first: the question at its place, a tone (or the
// End tune), one key; yes goes on to the command, no back to the editing loop.
#include "commands/confirm_prompt.hpp"

#include <string>
#include <string_view>

namespace pixboard {
namespace {

struct QuestionText {
  std::string_view text;  // a no blanks all of it
  bool playsTune;         // the End question plays a tune in place of the tone
  Entry onYes;
};

QuestionText questionText(Question question) {
  switch (question) {
    case Question::save:
      return {"Save? (Y/N)", false, Entry::saveDialog};
    case Question::load:
      return {"Load? (Y/N)", false, Entry::loadDialog};
    case Question::newPicture:
      return {"New? (Y/N) ", false, Entry::newCommand};
    case Question::clear:
      return {"Cls? (Y/N) ", false, Entry::clearCommand};
    case Question::end:
      return {"End? (Y/N) ", true, Entry::endCommand};
    case Question::restore:
      return {"Life? (Y/N) ", false, Entry::restoreCommand};
  }
  return {"", false, Entry::editLoop};
}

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
      services.sound.playTone(questionToneHz, questionToneTicks);
    }
    keyText = services.keyboard.waitKey();
    if (keyText == "Y" || keyText == "y") {
      return asked.onYes;
    }
    if (keyText == "N" || keyText == "n") {
      blankQuestion(screen, asked.text.size());
      return Entry::editLoop;
    }
  }
}

void blankQuestion(Screen& screen, std::size_t width) {
  screen.locateText(questionRow, questionColumn);
  screen.printText(std::string(width, ' '), true);
}

}  // namespace pixboard
