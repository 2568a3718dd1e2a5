// The End command after its question was answered yes: the farewell lines and the last tone.
// The trampoline then ends the program (files closed, sound stopped, display given back).
#include "commands/end.hpp"

#include "commands/confirm_prompt.hpp"

namespace pixboard {

Entry endCommand(Program& program) {
  Services& services = program.services;
  // The question's line break left the text cursor at row 6, column 1.
  services.screen.printText("Program by: Tamsworth", true);
  services.screen.printText("Good-Bye~  ^_^", true);
  services.sound.playTone(questionToneHz, questionToneTicks);
  return Entry::programEnded;
}

}  // namespace pixboard
