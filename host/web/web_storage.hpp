// The current folder in the browser's storage (IndexedDB): read in before the program starts and
// written back shortly after each change, so that drawings stay between visits.
#pragma once

namespace pixboard {

// Mounts the stored folder at `path`, fills it from storage (waiting in the browser until that is
// done) and makes it the current directory.
void openBrowserFolder(const char* path);

// Writes the folder back to storage now, waiting in the browser until it is done.
void storeBrowserFolder();

// Tells the page that the program ended with `exitStatus` and waits until the user asks to start
// it again.
void awaitStartAgain(int exitStatus);

}  // namespace pixboard
