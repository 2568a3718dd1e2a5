// Replays a recording in the page: a .keys file chosen or dropped onto the page is put where the
// program reads it, the session that runs ends and the recording plays on the disk it carries;
// at its end the page says how it ended and offers the files it saved, which stay in memory.
"use strict";
(function() {
  const input = document.getElementById("replay-file");
  const speed = document.getElementById("replay-speed");
  const stop = document.getElementById("replay-stop");
  const savedList = document.getElementById("replay-saved");
  const ended = document.getElementById("ended");

  Module.pixboardReplaySpeed = Number(speed.value);
  speed.addEventListener("change", () => {
    Module.pixboardReplaySpeed = Number(speed.value);
    speed.blur();
  });

  // Wakes the program from its wait, or from the end of a session.
  function wakeProgram() {
    const wake = Module.pixboardWake;
    if (wake) Promise.resolve().then(wake);
    const startAgain = Module.pixboardStartAgain;
    if (startAgain) {
      Module.pixboardStartAgain = null;
      ended.hidden = true;
      startAgain();
    }
  }

  // The longest key script the native program reads.
  const mostBytes = 64 * 1024 * 1024;

  async function replay(file) {
    if (!Module.FS) return;
    if (file.size > mostBytes) {
      pixboardPage.say("cannot read the key script " + file.name + ": longer than " + mostBytes +
                       " bytes");
      return;
    }
    Module.FS.writeFile("/replay.keys", new Uint8Array(await file.arrayBuffer()));
    Module.pixboardReplay = {name: file.name, saved: {}, tones: [], silences: [],
                             exitStatus: null, message: "", running: true, stopped: false};
    savedList.replaceChildren();
    stop.hidden = false;
    Module.pixboardReplayAsked = true;
    wakeProgram();
  }

  input.addEventListener("change", () => {
    const file = input.files[0];
    input.value = "";
    input.blur();
    if (file) replay(file);
  });

  // A browser lets the page's sound start only in the handler of a click.
  input.addEventListener("click", () => {
    const audio = Module.pixboardAudio;
    if (audio && audio.context.state !== "running") audio.context.resume();
  });

  stop.addEventListener("click", () => {
    stop.blur();
    const running = Module.pixboardReplay;
    if (!running || !running.running) return;
    running.stopped = true;
    Module.pixboardReplayStopped = true;
    wakeProgram();
  });

  // A file dropped anywhere on the page: a recording plays, anything else is left alone (the
  // browser would otherwise open it in place of the page).
  document.addEventListener("dragover", (event) => {
    if (event.dataTransfer.types.includes("Files")) event.preventDefault();
  });
  document.addEventListener("drop", (event) => {
    const file = event.dataTransfer.files[0];
    if (!file) return;
    event.preventDefault();
    if (/\.keys$/i.test(file.name)) replay(file);
    else pixboardPage.say(file.name + ": only a recording (.keys) plays when dropped; " +
                          "add drawings with the field below.");
  });

  function offerSaved(saved) {
    for (const path of Object.keys(saved).sort()) {
      const name = path.split("/").pop();
      const item = document.createElement("li");
      const label = document.createElement("span");
      label.textContent = name;
      const link = document.createElement("a");
      link.href = URL.createObjectURL(new Blob([saved[path]], {type: "application/octet-stream"}));
      link.download = name;
      link.dataset.replaySaved = name;
      link.textContent = "DRW";
      item.append(label, link);
      savedList.append(item);
    }
  }

  document.getElementById("start-again").addEventListener("click", () => {
    ended.classList.remove("replay");
  });

  // The end of a replay keeps its last screen, with the page's note over its foot.
  const showEnd = Module.pixboardEnded;
  Module.pixboardEnded = (exitStatus, startAgain) => {
    showEnd(exitStatus, startAgain);
    const done = Module.pixboardReplay;
    const wasReplay = !!done && done.running;
    ended.classList.toggle("replay", wasReplay);
    if (!wasReplay) return;
    done.running = false;
    stop.hidden = true;
    const saved = Object.keys(done.saved).map((path) => path.split("/").pop());
    document.getElementById("ended-text").textContent = done.message ||
        "The replay of " + done.name + (done.stopped ? " was stopped." : " ended.") +
        (saved.length ? " It saved " + saved.join(", ") + " (below); no drawing here changed." : "");
    offerSaved(done.saved);
  };
})();
