// The stored folder and the journals. The file system calls that change a file (a written file
// closed, a rename, a deletion) mark it changed; a change is written back a moment later, so
// that a save's temporary file, its rename and the probe's files go out in one write. A
// journal's writes go out within half a second.
#include "host/web/web_storage.hpp"

#include <emscripten.h>
#include <unistd.h>

namespace pixboard {
namespace {

// clang-format off
EM_JS(void, webMountFolder, (const char* pathText, const char* journalsText), {
  var path = UTF8ToString(pathText);
  var journalPath = UTF8ToString(journalsText);
  var absolute = function(name) { return name.charAt(0) === "/" ? name : FS.cwd() + "/" + name; };
  var inFolder = function(folder, name) { return absolute(name).indexOf(folder + "/") === 0; };
  return Asyncify.handleSleep(function(wakeUp) {
    // One sync writes both folders: the runtime syncs every mount at once.
    var files = Module.pixboardFiles = {
      path: path, syncing: false, again: false, timer: 0, whenStored: [], drawingsChanged: false,
      changed: function() {
        files.drawingsChanged = true;
        clearTimeout(files.timer);
        files.timer = setTimeout(files.store, 200);
      },
      // A journal's change goes out within half a second, however often keys come.
      soon: function() {
        if (!files.timer) files.timer = setTimeout(files.store, 500);
      },
      store: function(done) {
        if (done) files.whenStored.push(done);
        clearTimeout(files.timer);
        files.timer = 0;
        if (files.syncing) { files.again = true; return; }
        // A save's flush syncs the folder too; two syncs at once would only repeat the work.
        if (FS.syncFSRequests > 0) { files.timer = setTimeout(files.store, 100); return; }
        files.syncing = true;
        var drawings = files.drawingsChanged;
        files.drawingsChanged = false;
        FS.syncfs(false, function(error) {
          files.syncing = false;
          if (error) console.error("pixboard: the drawings could not be stored", error);
          if (files.again) {
            files.again = false;
            files.drawingsChanged = files.drawingsChanged || drawings;
            files.store();
            return;
          }
          var waiting = files.whenStored;
          files.whenStored = [];
          waiting.forEach(function(callback) { callback(); });
          if (drawings && Module.onPixboardFilesChanged) Module.onPixboardFilesChanged();
        });
      },
    };
    var journals = Module.pixboardJournals = {path: journalPath, current: ""};
    // Which folder a change is in decides when it is written back.
    var noteChange = function(name) {
      if (inFolder(journalPath, name)) files.soon();
      else if (inFolder(path, name)) files.changed();
    };
    var close = FS.close;
    FS.close = function(stream) {
      var writing = (stream.flags & 3) !== 0;
      var result = close.apply(FS, arguments);
      if (writing) noteChange(stream.path);
      return result;
    };
    var write = FS.write;
    FS.write = function(stream) {
      var result = write.apply(FS, arguments);
      if (inFolder(journalPath, stream.path)) files.soon();
      return result;
    };
    FS.rename = (function(rename) {
      return function(from, to) {
        var result = rename.apply(FS, arguments);
        noteChange(from);
        noteChange(to);
        return result;
      };
    })(FS.rename);
    FS.unlink = (function(unlink) {
      return function(name) {
        var result = unlink.apply(FS, arguments);
        noteChange(name);
        return result;
      };
    })(FS.unlink);
    // A tab closed or put away writes what it has at once.
    addEventListener("pagehide", function() { files.store(); });
    document.addEventListener("visibilitychange", function() {
      if (document.visibilityState === "hidden") files.store();
    });
    FS.mkdir(path);
    FS.mount(IDBFS, {}, path);
    FS.mkdir(journalPath);
    FS.mount(IDBFS, {}, journalPath);
    FS.syncfs(true, function(error) {
      if (error) console.error("pixboard: the stored drawings could not be read", error);
      if (Module.onPixboardFilesChanged) Module.onPixboardFilesChanged();
      wakeUp();
    });
  });
});

// The journals are kept for this many sessions and bytes at most, oldest removed first. The
// last pictures an earlier page kept beside them (NAME.drw) go: a journal replays to its own.
EM_JS(int, webNewJournal, (char* pathBuffer, int size), {
  var journals = Module.pixboardJournals;
  if (!journals) return 0;
  var mostSessions = 20;
  var mostBytes = 8 * 1024 * 1024;
  var folder = journals.path;
  var sizeOf = function(name) {
    try { return FS.stat(folder + "/" + name).size; } catch (error) { return 0; }
  };
  var stamp = /^[0-9]{8}-[0-9]{6}[.][0-9]{3}[.]/;
  FS.readdir(folder).forEach(function(name) {
    if (!stamp.test(name) || !/[.]drw$/.test(name)) return;
    try { FS.unlink(folder + "/" + name); } catch (error) {}
  });
  var names = FS.readdir(folder).filter(function(name) {
    return stamp.test(name) && /[.]keys$/.test(name);
  }).sort();
  var kept = 0;
  var bytes = 0;
  for (var i = names.length - 1; i >= 0; i--) {
    var more = sizeOf(names[i]);
    if (kept + 1 < mostSessions && bytes + more <= mostBytes) {
      kept++;
      bytes += more;
      continue;
    }
    try { FS.unlink(folder + "/" + names[i]); } catch (error) {}
  }
  var two = function(number) { return (number < 10 ? "0" : "") + number; };
  var when = Date.now();
  var name;
  do {
    var now = new Date(when++);
    var milliseconds = now.getMilliseconds();
    name = now.getFullYear() + two(now.getMonth() + 1) + two(now.getDate()) + "-" +
           two(now.getHours()) + two(now.getMinutes()) + two(now.getSeconds()) + "." +
           (milliseconds < 100 ? "0" : "") + two(milliseconds) + ".keys";
  } while (FS.analyzePath(folder + "/" + name).exists);
  journals.current = folder + "/" + name;
  if (Module.onPixboardJournalsChanged) Module.onPixboardJournalsChanged();
  stringToUTF8(journals.current, pathBuffer, size);
  return 1;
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

void openBrowserFolder(const char* path, const char* journals) {
  webMountFolder(path, journals);
  [[maybe_unused]] const int changed = ::chdir(path);
}

std::string newBrowserJournal() {
  char path[256];
  return webNewJournal(path, sizeof path) ? std::string(path) : std::string();
}

void storeBrowserFolder() {
  webStoreFolder();
}

void awaitStartAgain(int exitStatus) {
  webAwaitStartAgain(exitStatus);
}

}  // namespace pixboard
