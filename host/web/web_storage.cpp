// The stored folder. The file system calls that change a file (a written file closed, a rename,
// a deletion) mark it changed; a change is written back a moment later, so that a save's
// temporary file, its rename and the probe's files go out in one write.
#include "host/web/web_storage.hpp"

#include <emscripten.h>
#include <unistd.h>

namespace pixboard {
namespace {

// clang-format off
EM_JS(void, webMountFolder, (const char* pathText), {
  var path = UTF8ToString(pathText);
  return Asyncify.handleSleep(function(wakeUp) {
    var files = Module.pixboardFiles = {
      path: path, syncing: false, again: false, timer: 0, whenStored: [],
      changed: function() {
        clearTimeout(files.timer);
        files.timer = setTimeout(files.store, 200);
      },
      store: function(done) {
        if (done) files.whenStored.push(done);
        clearTimeout(files.timer);
        if (files.syncing) { files.again = true; return; }
        // A save's flush syncs the folder too; two syncs at once would only repeat the work.
        if (FS.syncFSRequests > 0) { files.timer = setTimeout(files.store, 100); return; }
        files.syncing = true;
        FS.syncfs(false, function(error) {
          files.syncing = false;
          if (error) console.error("pixboard: the drawings could not be stored", error);
          if (files.again) { files.again = false; files.store(); return; }
          var waiting = files.whenStored;
          files.whenStored = [];
          waiting.forEach(function(callback) { callback(); });
          if (Module.onPixboardFilesChanged) Module.onPixboardFilesChanged();
        });
      },
    };
    var close = FS.close;
    FS.close = function(stream) {
      var writing = (stream.flags & 3) !== 0;
      var result = close.apply(FS, arguments);
      if (writing) files.changed();
      return result;
    };
    ["rename", "unlink"].forEach(function(name) {
      var call = FS[name];
      FS[name] = function() {
        var result = call.apply(FS, arguments);
        files.changed();
        return result;
      };
    });
    FS.mkdir(path);
    FS.mount(IDBFS, {}, path);
    FS.syncfs(true, function(error) {
      if (error) console.error("pixboard: the stored drawings could not be read", error);
      if (Module.onPixboardFilesChanged) Module.onPixboardFilesChanged();
      wakeUp();
    });
  });
});

EM_JS(void, webStoreFolder, (), {
  return Asyncify.handleSleep(function(wakeUp) {
    Module.pixboardFiles.store(wakeUp);
  });
});

EM_JS(void, webAwaitStartAgain, (int exitStatus), {
  return Asyncify.handleSleep(function(wakeUp) {
    var ended = Module.pixboardEnded;
    if (ended) ended(exitStatus, wakeUp);
  });
});
// clang-format on

}  // namespace

void openBrowserFolder(const char* path) {
  webMountFolder(path);
  [[maybe_unused]] const int changed = ::chdir(path);
}

void storeBrowserFolder() {
  webStoreFolder();
}

void awaitStartAgain(int exitStatus) {
  webAwaitStartAgain(exitStatus);
}

}  // namespace pixboard
