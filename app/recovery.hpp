// pixboard --recover: the journaled sessions listed, or one session's last picture written as a
// drawing, or its timelapse.
#pragma once

#include <ostream>
#include <string>

#include "app/host_options.hpp"

namespace pixboard {

// Returns the exit status: 0 done, 1 a journal could not be replayed or the file not written,
// 2 no such session or an output that cannot be made.
int recoverCommand(const HostOptions& options, const std::string& dataFolder, std::ostream& out,
                   std::ostream& errors);

// Whether the last journaled session ended with a picture that no drawing of its folder holds
// (and that is not the start-up picture).
bool lastSessionLeftAPicture(const std::string& dataFolder);

// The text of the latest journal, or "" when there is none (or it cannot be read).
std::string lastJournal();

// The name to write beside an existing file: NAME.DRW, then NAME2.DRW, NAME3.DRW and so on, the
// number cutting the base name where it would pass eight characters (RECOVER9, RECOVE10).
std::string freeDrawingName(const std::string& wanted);

}  // namespace pixboard
