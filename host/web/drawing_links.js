// A drawing as a link: the page's address with the drawing in its fragment,
//   #drawing=NAME.DATA
// where DATA is the drawing's 401 words (little-endian, 802 bytes) compressed in the zlib format
// and written in base64url. The zlib format's checksum (not the raw deflate's lack of one) is
// what lets a damaged link be told from a drawing. A link opened here adds its drawing to the
// list, after asking; one that is damaged, or is no drawing's, adds nothing and says why.
"use strict";
window.pixboardLinks = (function() {
  const wordCount = 401;
  const byteCount = wordCount * 2;
  const prefix = "drawing=";
  const scratch = "/tmp/LINK.DRW";
  const page = () => window.pixboardPage;

  async function compressed(bytes) {
    const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream("deflate"));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  // The bytes the data inflates to, or null when they are no stream, fail the checksum or
  // are more than a drawing holds.
  async function inflated(bytes) {
    const reader = new Blob([bytes]).stream()
                       .pipeThrough(new DecompressionStream("deflate")).getReader();
    const parts = [];
    let length = 0;
    try {
      for (;;) {
        const {done, value} = await reader.read();
        if (done) break;
        length += value.length;
        if (length > byteCount) {
          reader.cancel();
          return null;
        }
        parts.push(value);
      }
    } catch (error) {
      return null;
    }
    const whole = new Uint8Array(length);
    parts.reduce((at, part) => (whole.set(part, at), at + part.length), 0);
    return whole;
  }

  function base64url(bytes) {
    return btoa(String.fromCharCode(...bytes)).replace(/\+/g, "-").replace(/\//g, "_")
        .replace(/=+$/, "");
  }

  function fromBase64url(text) {
    const binary = atob(text.replace(/-/g, "+").replace(/_/g, "/"));
    return Uint8Array.from(binary, (character) => character.charCodeAt(0));
  }

  // The link of the stored drawing `name`, or null (and the reason) when it cannot be read.
  async function linkOf(name) {
    const words = Module._malloc(byteCount);
    try {
      const read = page().withText(page().folder() + "/" + name,
                                   (path) => Module._pixboardWordsOfDrawing(path, words));
      if (!read) return {reason: page().conversionMessage()};
      const data = await compressed(Module.HEAPU8.slice(words, words + byteCount));
      return {url: location.href.replace(/#.*$/, "") + "#" + prefix + name.replace(/\.DRW$/, "") +
                   "." + base64url(data)};
    } finally {
      Module._free(words);
    }
  }

  // Shows the drawing's link where it can be copied, and copies it where the browser lets.
  async function offer(name) {
    const box = document.getElementById("link");
    if (!window.CompressionStream) {
      page().say("This browser cannot compress, so it makes no links.");
      return;
    }
    const found = await linkOf(name);
    if (!found.url) {
      page().say(name + ": no link: " + found.reason + ".");
      return;
    }
    box.hidden = false;
    box.value = found.url;
    box.select();
    page().say("The link of " + name + " is below: it carries the drawing itself.");
    if (navigator.clipboard) navigator.clipboard.writeText(found.url).catch(() => {});
  }

  // The next name of the form NAME, NAME2, NAME3 ... that the list does not hold.
  function freeName(base, names) {
    for (let number = 1;; ++number) {
      const suffix = number === 1 ? "" : String(number);
      const name = base.slice(0, 8 - suffix.length) + suffix + ".DRW";
      if (!names.includes(name)) return name;
    }
  }

  const question = document.getElementById("link-question");

  // Asks in the page (a dialog of the browser's would stop the program) and calls back with
  // the answer.
  function ask(text, answers) {
    document.getElementById("link-question-text").textContent = text;
    const buttons = document.getElementById("link-question-buttons");
    buttons.replaceChildren(...answers.map(([label, then]) => {
      const button = document.createElement("button");
      button.textContent = label;
      button.addEventListener("click", () => {
        button.blur();
        question.hidden = true;
        if (then) then();
      });
      return button;
    }));
    question.hidden = false;
  }

  function refuse(why) {
    ask("This link adds no drawing: " + why + ".", [["OK", null]]);
    page().say("The link was refused: " + why + ".");
  }

  // The drawing of the page's fragment, checked as an upload is, written to the scratch file;
  // the reason when there is none.
  async function drawingOfFragment(fragment) {
    const parts = /^([A-Z0-9_-]{1,8})\.([A-Za-z0-9_-]+)$/.exec(fragment.slice(prefix.length));
    if (!fragment.startsWith(prefix) || !parts) {
      return {reason: "it is not a drawing's link of this page"};
    }
    if (!window.DecompressionStream) return {reason: "this browser cannot read it"};
    let bytes;
    try {
      bytes = await inflated(fromBase64url(parts[2]));
    } catch (error) {
      bytes = null;
    }
    if (!bytes || bytes.length !== byteCount) return {reason: "its drawing is damaged"};
    const words = Module._malloc(byteCount);
    Module.HEAPU8.set(bytes, words);
    const made = page().withText(scratch, (path) => Module._pixboardDrawingOfWords(words, path) &&
                                                    Module._pixboardCheckDrawing(path));
    Module._free(words);
    if (!made) return {reason: page().conversionMessage()};
    return {base: parts[1]};
  }

  // Takes the drawing of the address's fragment, if any, and leaves the address without it.
  async function takeFragment() {
    let fragment;
    try {
      fragment = decodeURIComponent(location.hash.slice(1));
    } catch (error) {
      fragment = location.hash.slice(1);
    }
    if (!fragment) return;
    history.replaceState(null, "", location.href.replace(/#.*$/, ""));
    const found = await drawingOfFragment(fragment);
    if (!found.base) {
      refuse(found.reason);
      return;
    }
    const bytes = Module.FS.readFile(scratch);
    Module.FS.unlink(scratch);
    const names = page().drawingNames();
    const same = names.find((name) => {
      const kept = Module.FS.readFile(page().folder() + "/" + name);
      return kept.length === bytes.length && kept.every((byte, i) => byte === bytes[i]);
    });
    if (same) {
      ask("The drawing of this link is in the list already, as " + same + ".", [["OK", null]]);
      return;
    }
    ask("Add the drawing of this link to the list, as " + freeName(found.base, names) + "?", [
      ["Add it", () => {
        // The list may have changed while the question was shown.
        const name = freeName(found.base, page().drawingNames());
        Module.FS.writeFile(page().folder() + "/" + name, bytes);
        page().say(name + " added from the link.");
        page().store();
      }],
      ["Do not add it", null],
    ]);
  }

  window.addEventListener("hashchange", takeFragment);
  if (window.pixboardPage && pixboardPage.folderRead) takeFragment();
  return {offer: offer, takeFragment: takeFragment};
})();
