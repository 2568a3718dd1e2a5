// The page's key pad, for screens without a keyboard: a touch on a key types that key, as a
// keydown the program's keyboard handler takes like any other; a held direction repeats.
"use strict";
(function() {
  // A held key repeats as a PC keyboard's does by default: after half a second, 10.9 a second.
  const repeatDelayMs = 500;
  const repeatIntervalMs = 1000 / 10.9;
  const storedChoice = "pixboard.keyPad";

  const pad = document.getElementById("pad");
  const toggle = document.getElementById("pad-toggle");
  const names = document.getElementById("names");

  function typeKey(key, code, repeat) {
    document.dispatchEvent(new KeyboardEvent("keydown", {key: key, code: code, repeat: repeat,
                                                         bubbles: true, cancelable: true}));
  }

  // A browser lets the page's sound start only in the handler of a touch's end (or a click).
  function wakeSound() {
    const audio = window.Module && Module.pixboardAudio;
    if (audio && audio.context.state !== "running") audio.context.resume();
  }

  // The timers of each finger on a repeating key.
  const held = new Map();

  function release(event) {
    const hold = held.get(event.pointerId);
    if (!hold) return;
    clearTimeout(hold.timer);
    clearInterval(hold.timer);
    hold.button.classList.remove("held");
    held.delete(event.pointerId);
  }

  for (const button of pad.querySelectorAll("button[data-key]")) {
    button.tabIndex = -1;
    button.addEventListener("pointerdown", (event) => {
      // No focus, no emulated mouse events: the touch is the key and nothing else.
      event.preventDefault();
      release(event);
      const key = button.dataset.key, code = button.dataset.code;
      typeKey(key, code, false);
      if (!("repeat" in button.dataset)) return;
      const hold = {button: button};
      hold.timer = setTimeout(() => {
        hold.timer = setInterval(() => typeKey(key, code, true), repeatIntervalMs);
      }, repeatDelayMs);
      button.classList.add("held");
      held.set(event.pointerId, hold);
    });
    for (const end of ["pointerup", "pointercancel", "pointerleave"]) {
      button.addEventListener(end, (event) => {
        release(event);
        if (end === "pointerup") wakeSound();
      });
    }
  }

  // The device's keyboard types into a field the page empties at once: each character it
  // gives is typed as its key. A real keyboard's keys never reach the field, since the
  // program takes them first.
  const namesKey = document.getElementById("names-key");
  namesKey.tabIndex = -1;
  namesKey.addEventListener("pointerdown", (event) => event.preventDefault());
  namesKey.addEventListener("click", () => {
    names.focus();
    wakeSound();
  });

  function codeOf(character) {
    if (/^[a-z]$/i.test(character)) return "Key" + character.toUpperCase();
    if (/^[0-9]$/.test(character)) return "Digit" + character;
    return character === " " ? "Space" : "";
  }

  function typeField() {
    const text = names.value;
    names.value = "";
    for (const character of text) typeKey(character, codeOf(character), false);
  }
  names.addEventListener("input", (event) => {
    if (!event.isComposing) typeField();
  });
  names.addEventListener("compositionend", typeField);

  // Shown on a touch screen unless the user hid it; elsewhere only when asked for.
  function showPad(shown) {
    document.body.classList.toggle("with-pad", shown);
    toggle.textContent = shown ? "Hide the key pad" : "Show the key pad";
  }
  const choice = localStorage.getItem(storedChoice);
  showPad(choice ? choice === "shown" : matchMedia("(pointer: coarse)").matches);
  toggle.addEventListener("click", () => {
    const shown = !document.body.classList.contains("with-pad");
    localStorage.setItem(storedChoice, shown ? "shown" : "hidden");
    showPad(shown);
    toggle.blur();
  });
})();
