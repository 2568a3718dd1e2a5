// The current folder and the sessions' journals in the browser's storage (IndexedDB): read in
// before the program starts and written back shortly after each change, so that drawings stay
// between visits and a closed tab loses at most the last second of a session.
#pragma once

#include <string>

namespace pixboard {

// Mounts the stored folder at `path` and the journals' folder at `journals`, fills both from
// storage (waiting in the browser until that is done) and makes the stored folder the current
// directory.
void openBrowserFolder(const char* path, const char* journals);

// The path of a new session's journal in the journals' folder, named by the local time
// (YYYYMMDD-HHMMSS.mmm.keys), the oldest journals removed so that the folder keeps a bounded
// number of sessions and bytes; empty when there is no journals' folder.
std::string newBrowserJournal();

// Writes the folder back to storage now, waiting in the browser until it is done.
void storeBrowserFolder();

// Tells the page that the program ended with `exitStatus` and waits until the user asks to start
// it again.
void awaitStartAgain(int exitStatus);

}  // namespace pixboard
