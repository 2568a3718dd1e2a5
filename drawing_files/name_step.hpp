// The part the save and load dialogs share: the listing of the drawing files, the name prompt,
// the fixed texts and sounds of both dialogs, and the way a dialog that went through ends.
#pragma once

#include <string>
#include <string_view>

#include "commands/confirm_prompt.hpp"
#include "editor/program.hpp"
#include "services/file_channel.hpp"

namespace pixboard::drawing_files {

inline constexpr std::string_view drawingPattern = "*.DRW";
// The short beep of a refused name or a question to come (5.15 ms), in the question's tone;
// a missing file sounds the question's tone itself.
inline constexpr double beepTicks = 0.1;

// Clears the screen, lists the drawing files, prints the "QUIK='Q'" line and asks for a name
// with the prompt, into `name`; a name of 0 or more than 8 characters is refused with a beep
// and the whole screen is shown again. False when Ctrl+C broke the line off: the program ends.
[[nodiscard]] bool askDrawingName(Program& program, std::string_view prompt, std::string& name);

// The file of a typed base name.
std::string drawingFileName(std::string_view name);

// The existence probe: opens the file for reading and writing, which creates a missing one
// empty, and closes it again; true when the file holds anything.
bool holdsDrawing(FileChannel& channel, const std::string& fileName);

// Whether the typed name is the one that leaves the dialog.
bool isQuitName(std::string_view name);

// The end of a save or load that went through: "OK!!!", a wait for one key, a cleared screen,
// and the picture comes back.
Entry finishDrawingDialog(Program& program);

}  // namespace pixboard::drawing_files
