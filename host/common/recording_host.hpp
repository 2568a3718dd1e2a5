// Records a session as a key script while it runs on any host: the start's time of day and,
// for every wait of the program that received keys, the wait's number, its moment and the keys,
// so that the headless host replays the session exactly.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "host/common/background_sync.hpp"
#include "host/common/output_file.hpp"
#include "host/drive.hpp"
#include "host/forwarding_host.hpp"

namespace pixboard {

// How a recording treats its file. A journal syncs it to the disk at least once a second while
// keys arrive, and a file it cannot create or write ends the recording, never the session.
// A journal's lines go to the sync thread, which writes them with its sync within 0.9 s of the
// machine's clock: one write and one sync a second while keys arrive, none while none do, and
// the session's waits are never cut short for them.
struct RecordingOptions {
  bool syncEverySecond = false;
  // Set: a failure stops the recording and calls this once with the reason, instead of
  // throwing HostOutputError.
  std::function<void(const std::string& reason)> onFailure;
  // The drive the file is written on (see OutputFile): the machine's when none. A journal's
  // takes its writes from the sync thread.
  DrivePointer drive;
  // How messages name the file.
  std::string name = "--record";
};

// Stands between the program and the host it runs on. The program's clock moves only while it
// waits, as on the headless host: to the deadline when the wait runs out, or to the moment a key
// arrived (in whole milliseconds). Each wait that received keys is written at once as one line,
// "<at MS N>keys", after a first line "<clock HH:MM:SS.cc>". The first line replaces an old file
// whole (an output file published), and every line after it goes to the file at once (a
// journal's within a second), so a session that is killed leaves every key it received. Keys the
// host keeps for itself never reach this host, so they are not recorded. When the host ends the
// session (its window closed), a last line "<stop MS N>" ends the replay at the same wait.
class RecordingHost : public ForwardingHost, private KeySink {
 public:
  // Throws HostOutputError when the file cannot be created, unless the options say whom to
  // tell.
  RecordingHost(Host& host, const std::string& path, RecordingOptions options = {});
  // Keeps the program's clock as a recording does and writes nothing: what a replay of the
  // session's keys needs in order to be exact.
  explicit RecordingHost(Host& host);
  // A journal's lines not yet written are written as its sync thread ends.
  ~RecordingHost() override;
  RecordingHost(const RecordingHost&) = delete;
  RecordingHost& operator=(const RecordingHost&) = delete;

  double nowSeconds() override { return now_; }
  std::int32_t timeOfDayHundredths() override;
  // May throw HostOutputError when the recording cannot be written.
  void pump(double deadlineSeconds) override;
  void attach(const Framebuffer& framebuffer, KeySink& keys) override;
  void scheduleTone(const Tone& tone) override;
  void silenceFrom(double seconds) override;

  // Writes a whole line of the recording's own (the drive's answers), flushed as the keys are;
  // throws HostOutputError when it cannot.
  void writeLine(const std::string& line) { write(line); }
  // The program's waits so far, as the recording numbers them.
  std::uint64_t waits() const { return waits_; }
  // Syncs what was written to the disk now (a journal's, when the session saved a drawing).
  void syncNow();

 private:
  void keyTyped(KeyEvent key) override;
  void write(const std::string& text);
  BackgroundSync& syncer();
  void checkSyncs();
  void fail(const std::string& reason);
  double hostSeconds() { return host_.nowSeconds() - startSeconds_; }
  long long millisecondsNow();
  std::string pauseSteps(long long milliseconds);

  std::string path_;
  RecordingOptions options_;
  std::optional<OutputFile> file_;
  KeySink* keys_ = nullptr;
  double startSeconds_;           // the host's clock at the start: the program's 0
  std::int32_t startHundredths_;  // the time of day at the start
  double now_ = 0;                // the program's clock
  std::uint64_t waits_ = 0;       // the program's calls of pump() so far
  std::string line_;              // this wait's keys, once one arrived
  // The moment of the last <at> written.
  long long lastMomentMilliseconds_ = 0;
  std::unique_ptr<BackgroundSync> syncer_;  // ends before the file closes
};

}  // namespace pixboard
