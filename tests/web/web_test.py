#!/usr/bin/env python3
"""The program in headless Chromium against the native headless program: types a session into
the page (moves, paint, colour keys, a fill, a save), compares the canvas with the native
screenshot of the same keys, downloads the saved drawing and compares its bytes with the native
save, downloads the session's recording and replays it natively to the same screen and drawing,
downloads the drawing as a PNG and uploads that back as a second drawing, reloads the page and
loads the drawing back from the browser's storage, types the same session on the key pad of a
phone's touch screen in a second browser, ends the program and starts it again. Any exception or
error on the page fails the run.

Usage: web_test.py WEB_FOLDER PIXBOARD_EXECUTABLE ASSET_DIRECTORY
WEB_FOLDER is the browser build's output (index.html, pixboard.js, pixboard.wasm)."""

import base64
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
from browser import Failure  # noqa: E402

# Each key comes this long after the one before, in the page as in the native run: long enough
# that every key finds the program waiting for it, so both see the same keys.
GAP_MS = 400
START_MS = 1000  # before the first key: the start-up screen is drawn and idle
SAVE_NAME = ["s", "h", "o", "t"]
SESSION = (["p", "z", "<Right>", "<Right>", "<Down>", " ", "z", "<Right>", " ", "<Down>",
            "<Down>", "]", "[", "[", "s", "y"] + SAVE_NAME + ["<Enter>", " "])
# A name the file service refuses first: its error goes through the trap and back.
LOAD = ["l", "y", "a", "+", "b", "<Enter>", " ", "l", "y", "s", "h", "o", "t", "<Enter>", " "]
# A session without the network: a cell painted and a drawing saved.
OFFLINE = ["<Up>", "x", " ", "s", "y", "o", "f", "f", "<Enter>", " "]
OFFLINE_SAVED = "OFF.DRW"
# Three cells painted; Ctrl+Z at Clear's question does nothing; three steps back and two forward,
# the second by Ctrl+Shift+Z ("<redo>+" on the page, <redo> natively).
UNDO = [" ", "<Right>", " ", "<Right>", " ", "c", "<undo>", "n", "<undo>", "<undo>", "<undo>",
        "<redo>", "<redo>+"]
UNDO_NOTE = "undo 2 of 3"
# A picture painted and never saved; natively it is then saved as REC.DRW to compare.
UNSAVED = ["<Down>", "z", " ", "<Right>", " ", "<Right>", "p"]
UNSAVED_SAVE = ["s", "y", "r", "e", "c", "<Enter>", " "]
# A folder of three drawings, A, B and C, beside so many others that the listing scrolls; a
# session there loads A, saves over B and lists the folder each time.
MAKE_THREE = ("<Right> z<Down> p<Left>syA<Enter> <Left><Left> p syB<Enter> <Down>zz p "
              "syC<Enter> ")
ON_THREE = "lya<Enter><Esc><Right><Right> syb<Enter>y<Esc>"
MORE_DRAWINGS = 120
JOURNALS = "/journal"
KEPT_SESSIONS = 20
END = ["q", "y"]
SAVED = "SHOT.DRW"
PNG = "SHOT.PNG"
PNG_SCALE = 10  # the page's PNG downloads


def script_text(keys):
    return "".join("<Space>" if key == " " else "<lt>" if key == "<" else
                   "<redo>" if key == "<redo>+" else key for key in keys)


CONTROL, SHIFT = 2, 8  # the modifier bits of DevTools' key events
# The page's undo and redo presses.
HOST_KEYS = {"<undo>": ("z", "KeyZ", 90, CONTROL), "<redo>": ("y", "KeyY", 89, CONTROL),
             "<redo>+": ("Z", "KeyZ", 90, CONTROL | SHIFT)}


class Native:
    """Runs the native program headless, in a folder of its own that keeps its files."""

    def __init__(self, executable, assets, work, name="native"):
        self.executable = os.path.abspath(executable)
        self.folder = os.path.join(work, name)
        os.mkdir(self.folder)
        for name in ("PIXBOARD.ICO", "PIXBOARD.PRG"):
            shutil.copy(os.path.join(assets, name), self.folder)

    def screens(self, keys, name):
        """The two screens the page may show once the keys are typed and the program idles: the
        cursor's sprite shown and hidden. Unbound keys after the session restart the cursor's
        blink, so the shots fall in the middle of each phase."""
        shown, hidden = name + "-shown.png", name + "-hidden.png"
        script = ("<gap %d><wait %d>%s<gap 300><shot %s>k<gap 75><shot %s>k" %
                  (GAP_MS, START_MS - GAP_MS, script_text(keys), shown, hidden))
        run = subprocess.run([self.executable, "--headless", "--keys", "-"], input=script.encode(),
                             cwd=self.folder, capture_output=True, check=False)
        if run.returncode != 3:
            raise Failure("the native run ended with status %d: %s" %
                          (run.returncode, run.stderr.decode(errors="replace")))
        images = []
        for shot in (shown, hidden):
            width, height, rgb = browser.read_png_rgb(os.path.join(self.folder, shot))
            if (width, height) != (640, 350):
                raise Failure("the native screenshot is %dx%d" % (width, height))
            images.append(rgb)
        if images[0] == images[1]:
            raise Failure("the native screenshots do not show the cursor's blink")
        return images


class Page:
    def __init__(self, chromium, url):
        self.browser = chromium
        self.url = url

    def wait_ready(self):
        """Waits for the editing screen's first frame, then the start-up's idle moment."""
        self.browser.wait_for("the first frame", "typeof Module !== 'undefined' && "
                              "!!Module.pixboardStats && Module.pixboardStats.presents > 0 && "
                              "!document.getElementById('screen').hidden")
        time.sleep(START_MS / 1000)

    def type(self, keys):
        for key in keys:
            if key in HOST_KEYS:
                name, code, virtual_key, modifiers = HOST_KEYS[key]
                self.browser.press(name, code, "", virtual_key, modifiers)
            else:
                browser.press_script_key(self.browser, key)
            time.sleep(GAP_MS / 1000)

    def check_screen(self, expected, what):
        """The canvas must show one of the expected screens; it is read again for a moment, in
        case a blink was being drawn."""
        deadline = time.monotonic() + 2
        while True:
            canvas = self.browser.canvas_rgb()
            if canvas in expected:
                return
            if time.monotonic() > deadline:
                break
            time.sleep(0.05)
        differing = [i // 3 for i in range(0, len(canvas), 3)
                     if canvas[i:i + 3] != expected[0][i:i + 3]]
        first = differing[:5]
        raise Failure("%s: the canvas differs from the native screen in %d pixels, first at %s" %
                      (what, len(differing), [(p % 640, p // 640) for p in first]))

    def drawing_names(self):
        return self.browser.evaluate(
            "[...document.querySelectorAll('#drawings a[download]')].map(a => a.download)")


def pad_key(key):
    """The key pad's button for a key of a session."""
    name = browser.NAMED_KEYS[key[1:-1]][0] if key.startswith("<") else key
    return '#pad button[data-key="%s"]' % name


def tap_session(phone, keys):
    """Types the keys on the key pad, a drawing's name on the device's keyboard."""
    at = len(keys)
    for start in range(len(keys)):
        if keys[start:start + len(SAVE_NAME)] == SAVE_NAME:
            at = start
    for index, key in enumerate(keys):
        if index == at:
            phone.tap("#names-key")
        if at <= index < at + len(SAVE_NAME):
            phone.call("Input.insertText", text=key)
        else:
            phone.tap(pad_key(key))
        time.sleep(GAP_MS / 1000)


def download(chromium, folder, name, start):
    """Does what start does and returns the bytes of the file it downloads into folder, or,
    when name is None, the name the page gave the file."""
    chromium.take_events("Browser.downloadProgress")
    chromium.take_events("Browser.downloadWillBegin")
    start()
    deadline = time.monotonic() + browser.WAIT_SECONDS
    while not any(event["params"].get("state") == "completed"
                  for event in chromium.take_events("Browser.downloadProgress")):
        if time.monotonic() > deadline:
            raise Failure("the download of %s did not complete" % name)
        time.sleep(0.05)
    if name is None:
        return chromium.take_events("Browser.downloadWillBegin")[-1]["params"]["suggestedFilename"]
    with open(os.path.join(folder, name), "rb") as file:
        return file.read()


def click(chromium, selector):
    return lambda: chromium.evaluate("document.querySelector('%s').click()" % selector)


# Views the key pad is laid out for: a phone held upright, a tablet held sideways.
LAYOUTS = [("a phone upright", 390, 844, "under"), ("a tablet sideways", 1024, 768, "beside")]


def check_layouts(phone):
    """In each view the screen keeps its 4:3 shape and, with the pad under or beside it, lies
    wholly in the view; the view is left as the last one."""
    for what, width, height, place in LAYOUTS:
        phone.emulate_touch_screen(width, height)
        boxes = phone.evaluate("""Object.fromEntries(["screen", "pad"].map((id) => {
            const box = document.getElementById(id).getBoundingClientRect();
            return [id, [box.left, box.top, box.right, box.bottom]];
        }))""")
        screen, pad = boxes["screen"], boxes["pad"]
        if abs((screen[2] - screen[0]) * 3 - (screen[3] - screen[1]) * 4) > 4:
            raise Failure("on %s the screen is %s, not 4:3" % (what, screen))
        if max(screen[2], pad[2]) > width + 0.5 or max(screen[3], pad[3]) > height + 0.5:
            raise Failure("on %s the screen %s or the pad %s reaches out of the view" %
                          (what, screen, pad))
        if (pad[1] < screen[3]) if place == "under" else (pad[0] < screen[2]):
            raise Failure("on %s the pad %s is not %s the screen %s" % (what, pad, place, screen))
    phone.emulate_touch_screen(LAYOUTS[0][1], LAYOUTS[0][2])


def check_page_errors(chromium):
    problems = []
    for event in chromium.take_events("Runtime.exceptionThrown"):
        details = event["params"]["exceptionDetails"]
        problems.append(details.get("exception", {}).get("description") or details.get("text"))
    for event in chromium.take_events("Runtime.consoleAPICalled"):
        if event["params"]["type"] in ("error", "assert"):
            problems.append(" ".join(str(arg.get("value", arg.get("description")))
                                     for arg in event["params"]["args"]))
    if problems:
        raise Failure("the page reported: " + "; ".join(problems))


def run_checks(web_folder, executable, assets, work):
    native = Native(executable, assets, work)
    downloads = os.path.join(work, "downloads")
    os.mkdir(downloads)
    # The browser first: it is started with a fork, best done before the server's thread runs.
    chromium = browser.Browser(download_folder=downloads)
    # Another browser with a profile of its own, as a phone.
    phone_downloads = os.path.join(work, "phone-downloads")
    os.mkdir(phone_downloads)
    phone = browser.Browser(download_folder=phone_downloads)
    # And a third, in which the drawings' links are opened.
    friend_downloads = os.path.join(work, "friend-downloads")
    os.mkdir(friend_downloads)
    friend = browser.Browser(download_folder=friend_downloads)
    # The server's copy of the page, which the test changes as a new build would.
    site = os.path.join(work, "site")
    shutil.copytree(web_folder, site)
    server = browser.Server(site)
    page = Page(chromium, server.url)
    results = []

    def check(name, body):
        try:
            body()
            check_page_errors(chromium)
            results.append((name, None))
        except Failure as failure:
            results.append((name, str(failure)))
        print("%s: %s" % ("ok" if results[-1][1] is None else "FAILED", name), flush=True)
        if results[-1][1]:
            print("  " + results[-1][1], flush=True)
        return results[-1][1] is None

    screens = {}

    def session():
        expected = screens["session"] = native.screens(SESSION, "session")
        page.type(SESSION)
        page.check_screen(expected, "after the session")

    def sound():
        # The questions of the session sounded their tones; the output started with a key.
        if not chromium.evaluate("!!Module.pixboardAudio && Module.pixboardAudio.played > 0 && "
                                 "Module.pixboardAudio.context.state === 'running'"):
            raise Failure("no tone was played: %s" % chromium.evaluate(
                "Module.pixboardAudio ? Module.pixboardAudio.context.state + ' ' + "
                "Module.pixboardAudio.played : 'no audio output'"))

    def screenshot():
        # Named as the window's are; a second one in the same second gets -2.
        control = 2  # the modifier bit of Ctrl in DevTools' key events
        names = [download(chromium, downloads, None, lambda: chromium.press(
            "F5", "F5", virtual_key=116, modifiers=control)) for _ in range(2)]
        pattern = r"PIXBOARD-\d{8}-\d{6}\.png"
        if not re.fullmatch(pattern, names[0]) or not (
                names[1] == names[0][:-4] + "-2.png" or
                re.fullmatch(pattern, names[1]) and names[1] > names[0]):
            raise Failure("the screenshots are named %s" % names)
        width, height, rgb = browser.read_png_rgb(os.path.join(downloads, names[0]))
        if (width, height) != (640, 350) or rgb not in screens["session"]:
            raise Failure("the screenshot is not the screen")

    def listed_and_stored():
        chromium.wait_for("the saved drawing in the list",
                          "[...document.querySelectorAll('#drawings a[download]')]"
                          ".some(a => a.download === '%s')" % SAVED)

    def download_from_page(selector, name):
        return download(chromium, downloads, name, click(chromium, selector))

    def native_save():
        with open(os.path.join(native.folder, SAVED), "rb") as file:
            return file.read()

    def same_as_native_save(downloaded, what):
        saved = native_save()
        if downloaded != saved:
            raise Failure("%s (%d bytes) differs from the native save (%d bytes)"
                          % (what, len(downloaded), len(saved)))

    def download_drawing():
        same_as_native_save(download_from_page('#drawings a[download="%s"]' % SAVED, SAVED),
                            "the downloaded " + SAVED)

    def download_session():
        # The page's recording of its session, replayed by the native program in a fresh folder:
        # the same screen (in one of its blink's two states) and the same drawing saved.
        recording = download_from_page("#session", "SESSION.KEYS").decode()
        if not recording.startswith("<clock "):
            raise Failure("the session's recording begins %r" % recording[:40])
        folder = os.path.join(work, "replay")
        os.mkdir(folder)
        for name in ("PIXBOARD.ICO", "PIXBOARD.PRG"):
            shutil.copy(os.path.join(assets, name), folder)
        # C: mapped onto the folder, so that the replay saves there and not only in memory.
        run = subprocess.run([native.executable, "--headless", "--drive-c", ".", "--keys",
                              os.path.join(downloads, "SESSION.KEYS"), "--screenshot", "end.png"],
                             cwd=folder, capture_output=True, check=False)
        if run.returncode != 3:
            raise Failure("the replay ended with status %d: %s" %
                          (run.returncode, run.stderr.decode(errors="replace")))
        width, height, rgb = browser.read_png_rgb(os.path.join(folder, "end.png"))
        if (width, height) != (640, 350) or rgb not in screens["session"]:
            raise Failure("the replay of the session's recording ends on another screen")
        with open(os.path.join(folder, SAVED), "rb") as file:
            same_as_native_save(file.read(), "the replay's " + SAVED)

    def run_native(arguments, folder, script=None, status=3):
        run = subprocess.run([native.executable, "--headless"] + arguments, cwd=folder,
                             input=script and script.encode(), capture_output=True, check=False)
        if run.returncode != status:
            raise Failure("the native run %s ended with status %d: %s" % (
                arguments, run.returncode, run.stderr.decode(errors="replace")))
        return run.stderr.decode()

    def stored_folder():
        return chromium.evaluate("Object.fromEntries(Module.FS.readdir(Module.pixboardFiles.path)"
                                 ".filter((name) => !name.startsWith('.')).map((name) => "
                                 "[name, Array.from(Module.FS.readFile("
                                 "Module.pixboardFiles.path + '/' + name))]))")

    def replay_in_page(path):
        """Plays the recording in the page at once; returns the page's record of the replay."""
        chromium.evaluate("document.getElementById('replay-speed').value = '0';"
                          "document.getElementById('replay-speed')"
                          ".dispatchEvent(new Event('change'))")
        chromium.evaluate("Module.pixboardReplay = null")
        chromium.upload("#replay-file", path)
        return chromium.wait_for("the replay's end", "Module.pixboardReplay && "
                                 "!Module.pixboardReplay.running && "
                                 "!document.getElementById('ended').hidden && "
                                 "Module.pixboardReplay")

    def native_tones(path):
        helper = os.path.join(os.path.dirname(native.executable), "tests", "pixboard_replay_tones")
        listed = subprocess.run([helper, path], capture_output=True, check=True).stdout.decode()
        tones = [[float(word) for word in line.split()[1:]] for line in listed.splitlines()
                 if line.startswith("tone ")]
        silences = [float(line.split()[1]) for line in listed.splitlines()
                    if line.startswith("silence ")]
        return tones, silences

    def replay_saved(name):
        """The bytes of a file the replay saved, downloaded from the page's offer."""
        if os.path.exists(os.path.join(downloads, name)):
            os.remove(os.path.join(downloads, name))
        return download(chromium, downloads, name, click(
            chromium, '#replay-saved a[data-replay-saved="%s"]' % name))

    def recording_replays_in_page():
        # A session recorded natively in a folder of three drawings plays in the page on the disk
        # it carries: the native replay's last screen, the tones it scheduled, the bytes it
        # saved over B, and the page's own folder as it was.
        folder = os.path.join(work, "three")
        os.mkdir(folder)
        for name in ("PIXBOARD.ICO", "PIXBOARD.PRG"):
            shutil.copy(os.path.join(assets, name), folder)
        run_native(["--keys", "-"], folder, MAKE_THREE)
        for number in range(1, MORE_DRAWINGS + 1):
            with open(os.path.join(folder, "F%d.DRW" % number), "w") as file:
                file.write(" 1 ")
        with open(os.path.join(folder, "B.DRW"), "rb") as file:
            old_b = file.read()
        run_native(["--keys", "-", "--record", "r.keys"], folder, ON_THREE)
        with open(os.path.join(folder, "B.DRW"), "rb") as file:
            saved_b = file.read()
        if saved_b == old_b:
            raise Failure("the native session did not save over B.DRW")
        empty = os.path.join(work, "three-replayed")
        os.mkdir(empty)
        recording = os.path.join(empty, "r.keys")
        shutil.copy(os.path.join(folder, "r.keys"), recording)
        run_native(["--keys", "r.keys", "--screenshot", "end.png"], empty)
        width, height, expected = browser.read_png_rgb(os.path.join(empty, "end.png"))
        before = stored_folder()
        replay = replay_in_page(recording)
        page.check_screen([expected], "after the replay of the recording")
        tones, silences = native_tones(recording)
        if not tones or replay["tones"] != tones or replay["silences"] != silences:
            raise Failure("the replay's tones %s and silences %s are not the native %s and %s" %
                          (replay["tones"][:4], replay["silences"][:4], tones[:4], silences[:4]))
        if replay["exitStatus"] != 3 or replay["message"]:
            raise Failure("the replay ended with status %s: %r" % (replay["exitStatus"],
                                                                    replay["message"]))
        said = chromium.evaluate("document.getElementById('ended-text').textContent")
        if said != "The replay of r.keys ended. It saved B.DRW (below); no drawing here changed.":
            raise Failure("at its end the page says %r" % said)
        if replay_saved("B.DRW") != saved_b:
            raise Failure("the replay's B.DRW differs from the one the session saved")
        if stored_folder() != before:
            raise Failure("the replay changed the page's folder")

        # The recording edited to load C, which it never answered: the native message.
        with open(recording, encoding="utf-8") as file:
            text = file.read()
        at = text.index(">a\n")
        departing = os.path.join(empty, "edited.keys")
        with open(departing, "w", encoding="utf-8") as file:
            file.write(text[:at + 1] + "c" + text[at + 2:])
        message = run_native(["--keys", "edited.keys"], empty, status=2).rstrip("\n")
        replay = replay_in_page(departing)
        if replay["exitStatus"] != 2 or replay["message"] != message:
            raise Failure("the edited recording ends with status %s: %r, not %r" %
                          (replay["exitStatus"], replay["message"], message))
        said = chromium.evaluate("document.getElementById('ended-text').textContent")
        if said != message or stored_folder() != before:
            raise Failure("the page says %r, its folder %s" % (
                said, "unchanged" if stored_folder() == before else "changed"))

        # The page's own recording of its session, dropped onto the page: its screen and save.
        with open(os.path.join(downloads, "SESSION.KEYS"), encoding="utf-8") as file:
            journal = file.read()
        chromium.evaluate("Module.pixboardReplay = null; (() => { const files = new DataTransfer();"
                          "files.items.add(new File([%s], 'SESSION.KEYS'));"
                          "document.body.dispatchEvent(new DragEvent('drop', {dataTransfer: files,"
                          "bubbles: true, cancelable: true})); })()" % json.dumps(journal))
        replay = chromium.wait_for("the dropped recording's end", "Module.pixboardReplay && "
                                   "!Module.pixboardReplay.running && Module.pixboardReplay")
        page.check_screen(screens["session"], "after the replay of the page's own recording")
        same_as_native_save(replay_saved(SAVED), "the replay's " + SAVED)
        if replay["exitStatus"] != 3 or stored_folder() != before:
            raise Failure("the dropped replay ended with status %s, the folder %s" % (
                replay["exitStatus"], "unchanged" if stored_folder() == before else "changed"))

        # A key script without disk lines plays on the page's folder: its save over SHOT.DRW
        # stays in memory, with the bytes the same keys save natively over the same drawing.
        keys = "syshot<Enter>y "
        over = os.path.join(work, "over")
        shutil.copytree(native.folder, over)
        run_native(["--keys", "-"], over, keys)
        plain = os.path.join(work, "PLAIN.KEYS")
        with open(plain, "w", encoding="utf-8") as file:
            file.write(keys)
        replay_in_page(plain)
        with open(os.path.join(over, SAVED), "rb") as file:
            if replay_saved(SAVED) != file.read():
                raise Failure("the plain script's save differs from the native one")
        if stored_folder() != before:
            raise Failure("the plain script's replay changed the page's folder")

    def download_png():
        download_from_page('#drawings a[data-png="%s"]' % SAVED, PNG)
        width, height, rgb = browser.read_png_rgb(os.path.join(downloads, PNG))
        if (width, height) != (42 * PNG_SCALE, 30 * PNG_SCALE):
            raise Failure("%s is %dx%d" % (PNG, width, height))
        # Each pixel of the picture is the preview's pixel of its cell on the native screen.
        screen = screens["session"][0]
        for y in range(height):
            for x in range(width):
                at = ((161 + y // PNG_SCALE) * 640 + 531 + x // PNG_SCALE) * 3
                if rgb[(y * width + x) * 3:(y * width + x) * 3 + 3] != screen[at:at + 3]:
                    raise Failure("%s pixel (%d, %d) is not the preview's" % (PNG, x, y))

    def upload_png():
        copy = os.path.join(work, "copy.png")
        shutil.copy(os.path.join(downloads, PNG), copy)
        chromium.upload("#upload", copy)
        chromium.wait_for("the uploaded drawing in the list",
                          "!!document.querySelector('#drawings a[download=\"COPY.DRW\"]')")
        # The PNG holds the picture without the capture's margin, so the drawing it gives
        # shows the same picture: its PNG has the same pixels.
        download_from_page('#drawings a[data-png="COPY.DRW"]', "COPY.PNG")
        if (browser.read_png_rgb(os.path.join(downloads, "COPY.PNG")) !=
                browser.read_png_rgb(os.path.join(downloads, PNG))):
            raise Failure("the drawing of the uploaded PNG shows another picture")

    def upload_table():
        # Each upload is taken or refused as the converter takes or refuses the same file: a
        # drawing it reads keeps its bytes, a picture gives the converter's drawing, and a
        # refusal gives the converter's reason and adds nothing.
        folder = os.path.join(work, "uploads")
        os.mkdir(folder)
        with open(os.path.join(native.folder, SAVED), "rb") as file:
            good = file.read()
        drawings = {
            "GOOD.DRW": good,
            "SHORT.DRW": b" 43  31  1  2  3 ",
            "WIDE.DRW": b" ".join([b"43", b"31", b"40000"] + [b"0"] * 398),
            "BLOCKY.DRW": b" ".join([b"111", b"1"] + [b"0"] * 399),
        }
        for name, data in drawings.items():
            with open(os.path.join(folder, name), "wb") as file:
                file.write(data)

        def stripes(width, height, scale):
            return b"".join(bytes((0, 0, 170) if (x // scale + y // scale) % 3 else (85, 255, 85))
                            for y in range(height) for x in range(width))
        noise = bytes((x * 7 + y * 13) % 256 for y in range(60) for x in range(84 * 3))
        pictures = {"PICTURE.PNG": (42, 30, stripes(42, 30, 1)),
                    "BLOCK.PNG": (43, 31, stripes(43, 31, 1)),
                    "TWICE.PNG": (84, 60, stripes(84, 60, 2)),
                    "ROUGH.PNG": (84, 60, noise),
                    "ODD.PNG": (50, 40, stripes(50, 40, 1))}
        for name, (width, height, rgb) in pictures.items():
            browser.write_png_rgb(os.path.join(folder, name), width, height, rgb)
        converter = next(path for path in (
            os.path.join(os.path.dirname(native.executable), "convert", "pixboard-convert"),
            os.path.join(os.path.dirname(native.executable), "pixboard-convert"))
            if os.path.exists(path))
        refused = 0
        for name in list(drawings) + list(pictures):
            out = "OUT.PNG" if name.endswith(".DRW") else "OUT.DRW"
            run = subprocess.run([converter, name, out], cwd=folder, capture_output=True)
            before = page.drawing_names()
            chromium.upload("#upload", os.path.join(folder, name))
            message = chromium.wait_for("the upload's message", "(() => { const text = "
                                        "document.getElementById('message').textContent; "
                                        "return text.startsWith('%s') && text; })()" % name)
            added = name[:-4] + ".DRW"
            if run.returncode == 0:
                expected = good if name == "GOOD.DRW" else open(
                    os.path.join(folder, out), "rb").read()
                chromium.wait_for("%s in the list" % added, "!!document.querySelector("
                                  "'#drawings a[download=\"%s\"]')" % added)
                if download_from_page('#drawings a[download="%s"]' % added, added) != expected:
                    raise Failure("%s differs from the converter's drawing" % added)
                continue
            refused += 1
            reason = run.stderr.decode().strip().split(name + ": ", 1)[-1]
            if reason not in message:
                raise Failure("%s: the page says %r, the converter %r" % (name, message, reason))
            if page.drawing_names() != before:
                raise Failure("the refused %s changed the list to %s" %
                              (name, page.drawing_names()))
        if refused != 5:
            raise Failure("the converter refused %d of the files, not 5" % refused)

    def link_of(name):
        chromium.evaluate("document.getElementById('link').value = ''")
        chromium.evaluate("document.querySelector('#drawings a[data-link=\"%s\"]').click()"
                          % name)
        return chromium.wait_for("the link of " + name, "document.getElementById('link').value")

    def answer(who, expected, button):
        """Waits for the page's question, checks it begins as expected and presses a button."""
        text = who.wait_for("the link's question", "!document.getElementById('link-question')"
                            ".hidden && document.getElementById('link-question-text').textContent")
        if not text.startswith(expected):
            raise Failure("the page asks %r, not %r..." % (text, expected))
        who.evaluate("[...document.querySelectorAll('#link-question-buttons button')]"
                     ".find((b) => b.textContent === %s).click()" % json.dumps(button))
        return text

    def friend_has(name):
        friend.wait_for(name + " in the list", "!!document.querySelector("
                        "'#drawings a[download=\"%s\"]')" % name)
        return download(friend, friend_downloads, name, click(
            friend, '#drawings a[download="%s"]' % name))

    def share_link():
        # A drawing's link, opened in another browser, adds it with the same bytes after
        # asking; another drawing's link under a name that is taken adds it as the next name.
        url = link_of(SAVED)
        fragment = url.split("#", 1)[1]
        if not fragment.startswith("drawing=SHOT.") or len(fragment) > 1100:
            raise Failure("the link's fragment is %r (%d characters)" % (fragment, len(fragment)))
        friend.open_page(url)
        Page(friend, url).wait_ready()
        answer(friend, "Add the drawing of this link to the list, as SHOT.DRW?", "Add it")
        same_as_native_save(friend_has(SAVED), "the drawing of the link")
        other = link_of("PICTURE.DRW").replace("#drawing=PICTURE.", "#drawing=SHOT.")
        friend.navigate(other)
        answer(friend, "Add the drawing of this link to the list, as SHOT2.DRW?", "Add it")
        if friend_has("SHOT2.DRW") != download_from_page('#drawings a[download="PICTURE.DRW"]',
                                                         "PICTURE.DRW"):
            raise Failure("the drawing of the second link is not the one linked")
        friend.navigate(url)
        answer(friend, "The drawing of this link is in the list already, as SHOT.DRW", "OK")

    def damaged_links():
        # A damaged or foreign fragment adds nothing and says why.
        good = link_of(SAVED).split("#", 1)[1]
        data = good.split(".", 1)[1]
        middle = len(data) // 2
        changed = data[:middle] + ("A" if data[middle] != "A" else "B") + data[middle + 1:]

        def packed(words):
            compressed = zlib.compress(struct.pack("<%dh" % len(words), *words))
            return base64.urlsafe_b64encode(compressed).decode().rstrip("=")
        cases = [
            ("a character changed", "drawing=SHOT." + changed, "its drawing is damaged"),
            ("cut short", good[:-12], "its drawing is damaged"),
            ("too few words", "drawing=SHOT." + packed([43, 31, 0]), "its drawing is damaged"),
            ("a block that cannot be shown", "drawing=SHOT." + packed([111, 1] + [0] * 399),
             "cannot be shown"),
            ("a name too long", "drawing=LONGERNAME." + data, "not a drawing's link"),
            ("another page's fragment", "contents", "not a drawing's link"),
        ]
        before = friend.evaluate("[...document.querySelectorAll('#drawings a[download]')]"
                                 ".map((a) => a.download)")
        for what, fragment, why in cases:
            friend.navigate(server.url + "#" + fragment)
            text = answer(friend, "This link adds no drawing", "OK")
            if why not in text:
                raise Failure("%s: the page says %r" % (what, text))
            friend.wait_for("the question to close",
                            "document.getElementById('link-question').hidden")
            after = friend.evaluate("[...document.querySelectorAll('#drawings a[download]')]"
                                    ".map((a) => a.download)")
            if after != before:
                raise Failure("%s: the list became %s" % (what, after))

    def reload_and_load():
        expected = native.screens(LOAD, "load")
        chromium.reload(ignore_cache=False)
        page.wait_ready()
        if SAVED not in page.drawing_names():
            raise Failure("after the reload the list holds %s" % page.drawing_names())
        page.type(LOAD)
        page.check_screen(expected, "after loading the drawing back")

    def undo_and_redo():
        # A fresh session: the page's Ctrl+Z and Ctrl+Y give the screen of the native undo
        # host's <undo> and <redo>, and the page says where it stands.
        expected = native.screens(UNDO, "undo")
        chromium.reload(ignore_cache=False)
        page.wait_ready()
        page.type(UNDO)
        note = chromium.evaluate("[document.getElementById('note').textContent, document.title]")
        if note != [UNDO_NOTE, "PIXBOARD - " + UNDO_NOTE]:
            raise Failure("after the redo the page says %s" % note)
        page.check_screen(expected, "after the undo and redo keys")
        chromium.wait_for("the note gone after two seconds", "document.title === 'PIXBOARD'")

    def wait_stored(what):
        chromium.wait_for(what, "Module.pixboardFiles.timer === 0 && !Module.pixboardFiles.syncing")

    def native_recover(journal):
        """The bytes `pixboard --recover 1` writes of the journal, natively."""
        state = os.path.join(work, "recover-state")
        sessions = os.path.join(state, "pixboard", "sessions")
        shutil.rmtree(state, ignore_errors=True)
        os.makedirs(sessions)
        with open(os.path.join(sessions, "20000101-000000.000-1.keys"), "wb") as file:
            file.write(journal)
        folder = os.path.join(work, "recover-out")
        shutil.rmtree(folder, ignore_errors=True)
        os.mkdir(folder)
        run = subprocess.run([native.executable, "--recover", "1"], cwd=folder,
                             env=dict(os.environ, XDG_STATE_HOME=state), capture_output=True,
                             check=False)
        if run.returncode != 0:
            raise Failure("the native recovery ended with status %d: %s" %
                          (run.returncode, run.stderr.decode(errors="replace")))
        with open(os.path.join(folder, "RECOVER.DRW"), "rb") as file:
            return file.read()

    def recover_unsaved():
        # A session's picture left unsaved when the page goes: after the reload the page says so,
        # and its list replays the journal and adds its last picture under a free name, never
        # over a drawing. The picture an earlier page kept beside the journal (here another one)
        # plays no part and is removed, and a RECOVER.DRW of the folder stays as it was.
        native.screens(UNSAVED + UNSAVED_SAVE, "unsaved")
        with open(os.path.join(native.folder, "REC.DRW"), "rb") as file:
            saved = file.read()
        chromium.reload(ignore_cache=False)
        page.wait_ready()
        page.type(UNSAVED)
        journal = chromium.evaluate("Module.pixboardJournals.current")
        occupied = native_save()
        chromium.evaluate("Module.FS.writeFile('%s', new Uint8Array(%s));"
                          "Module.FS.writeFile(Module.pixboardFiles.path + '/RECOVER.DRW', "
                          "new Uint8Array(%s)); Module.pixboardFiles.store()"
                          % (journal[:-4] + "drw", list(occupied), list(occupied)))
        wait_stored("the journal stored")
        chromium.reload(ignore_cache=False)
        page.wait_ready()
        said = chromium.evaluate("document.getElementById('message').textContent")
        if "ended with a picture it did not save" not in said:
            raise Failure("after the reload the page says %r" % said)
        if chromium.evaluate("Module.FS.analyzePath('%s').exists" % (journal[:-4] + "drw")):
            raise Failure("the picture kept beside the journal is still there")
        expected = native_recover(bytes(chromium.evaluate(
            "Array.from(Module.FS.readFile('%s'))" % journal)))
        if expected != saved:
            raise Failure("the native recovery (%d bytes) differs from the native save (%d bytes)"
                          % (len(expected), len(saved)))
        newest = '#sessions li:first-child button[data-recover]'
        for name in ("RECOVER2.DRW", "RECOVER3.DRW"):
            click(chromium, newest)()
            chromium.wait_for(name + " in the list", "!!document.querySelector("
                              "'#drawings a[download=\"%s\"]')" % name)
            recovered = download_from_page('#drawings a[download="%s"]' % name, name)
            if recovered != expected:
                raise Failure("%s (%d bytes) differs from the native recovery (%d bytes)"
                              % (name, len(recovered), len(expected)))
        if download_from_page('#drawings a[download="RECOVER.DRW"]', "RECOVER.DRW") != occupied:
            raise Failure("the folder's RECOVER.DRW was written over")
        label = chromium.evaluate("document.querySelector('#sessions li:first-child span')"
                                  ".textContent")
        if not label.endswith("last picture saved"):
            raise Failure("once recovered the session is listed as %r" % label)
        # The earlier sessions are replayed one after another as the list is shown.
        labels = "[...document.querySelectorAll('#sessions li span')].map((s) => s.textContent)"
        chromium.wait_for("every past session replayed",
                          "!%s.some((text) => text.endsWith('being replayed'))" % labels)
        unreplayed = [text for text in chromium.evaluate(labels) if "cannot" in text]
        if unreplayed:
            raise Failure("sessions listed as %s" % unreplayed)

    def journals_pruned():
        # Old journals beyond the bound are removed, oldest first, when a session begins.
        chromium.evaluate("for (let i = 10; i < 40; i++) Module.FS.writeFile("
                          "'%s/20000101-0000' + i + '.000.keys', '<clock 00:00:00.00>\\n');"
                          "Module.pixboardFiles.store()" % JOURNALS)
        wait_stored("the old journals stored")
        listing = ("Module.FS.readdir('%s').filter((name) => name.endsWith('.keys')).sort()"
                   % JOURNALS)
        before = chromium.evaluate(listing)
        chromium.reload(ignore_cache=False)
        page.wait_ready()
        after = chromium.evaluate(listing)
        current = chromium.evaluate("Module.pixboardJournals.current.split('/').pop()")
        if after != before[-(KEPT_SESSIONS - 1):] + [current]:
            raise Failure("of %s the journals kept are %s" % (before, after))

    def end_and_start_again():
        page.type(END)
        chromium.wait_for("the end of the program",
                          "!document.getElementById('ended').hidden && "
                          "document.getElementById('screen').hidden")
        expected = native.screens([], "start")
        chromium.evaluate("document.getElementById('start-again').click()")
        page.wait_ready()
        page.check_screen(expected, "after starting again")

    def legend():
        # The page's legend is the keys' table, row for row.
        expected, section = [], None
        with open(os.path.join(assets, "keys.txt"), encoding="utf-8") as file:
            for line in file:
                if line.strip() and not line.startswith("#"):
                    where, keys, does = line.rstrip("\n").split("\t")
                    if where != section:
                        section = where
                        expected.append([where])
                    expected.append([" ".join(keys.split(", ")), does])
        shown = chromium.wait_for("the legend", """(() => {
            const rows = [...document.querySelectorAll("#keys tr")];
            return rows.length && rows.map((row) => [...row.cells].map((cell) => cell.textContent));
        })()""")
        if shown != expected:
            raise Failure("the legend shows %s, not the table's %s" % (shown, expected))

    def pad_on_desktop():
        shown = "getComputedStyle(document.getElementById('pad')).display !== 'none'"
        if chromium.evaluate(shown):
            raise Failure("the key pad shows on a desktop before it is asked for")
        for expected in (True, False):
            chromium.evaluate("document.getElementById('pad-toggle').click()")
            if chromium.evaluate(shown) != expected:
                raise Failure("the toggle does not %s the key pad" %
                              ("show" if expected else "hide"))

    def touch_session():
        # A fresh browser on a phone's screen: the session tapped on the key pad (the name on
        # the device's keyboard) shows the keyboard's screen and saves the same bytes.
        phone.open_page("about:blank")
        phone.emulate_touch_screen(390, 844)
        phone.navigate(server.url)
        phone_page = Page(phone, server.url)
        phone_page.wait_ready()
        check_layouts(phone)
        tap_session(phone, SESSION)
        phone_page.check_screen(screens["session"], "after the session on the key pad")
        phone.wait_for("the saved drawing in the list", "!!document.querySelector("
                       "'#drawings a[download=\"%s\"]')" % SAVED)
        same_as_native_save(download(phone, phone_downloads, SAVED, click(
            phone, '#drawings a[download="%s"]' % SAVED)), "the key pad's " + SAVED)
        # A held direction repeats: the screen is the keyboard's after as many presses.
        phone.evaluate("window.typedRights = 0; document.addEventListener('keydown', "
                       "(event) => { if (event.key === 'ArrowRight') typedRights++; })")
        phone.touch_start(pad_key("<Right>"))
        phone.wait_for("three repeats", "typedRights >= 3")
        phone.touch_end()
        presses = phone.evaluate("typedRights")
        time.sleep(GAP_MS / 1000)
        # The phone's session saved into an empty folder, as the native one does here.
        held = Native(native.executable, assets, work, "native-held")
        phone_page.check_screen(held.screens(SESSION + ["<Right>"] * presses, "held"),
                                "after holding the right arrow for %d presses" % presses)
        check_page_errors(phone)

    def installable():
        # The manifest parses, its icons and the page's favicon exist at their sizes, nothing
        # the page asked for was missing, and the browser could install the page.
        manifest = chromium.call("Page.getAppManifest")
        if manifest.get("errors"):
            raise Failure("the manifest has errors: %s" % manifest["errors"])
        data = json.loads(manifest["data"])
        if data.get("display") != "standalone" or data.get("name") != "PIXBOARD":
            raise Failure("the manifest says %s" % data)
        icons = [(icon["src"], icon["sizes"]) for icon in data["icons"]]
        icons.append((chromium.evaluate("document.querySelector('link[rel=icon]')"
                                        ".getAttribute('href')"), "32x32"))
        for source, sizes in icons:
            path = os.path.join(site, source)
            if not os.path.isfile(path):
                raise Failure("the icon %s does not exist" % source)
            with open(path, "rb") as file:
                header = file.read(24)
            size = "%dx%d" % (int.from_bytes(header[16:20], "big"),
                              int.from_bytes(header[20:24], "big"))
            if header[:8] != b"\x89PNG\r\n\x1a\n" or size != sizes:
                raise Failure("the icon %s is no PNG of %s" % (source, sizes))
        missing = ["%s %d" % (event["params"]["response"]["url"],
                              event["params"]["response"]["status"])
                   for event in chromium.take_events("Network.responseReceived")
                   if event["params"]["response"]["status"] >= 400]
        if missing:
            raise Failure("the page asked for what is not there: %s" % missing)
        errors = chromium.call("Page.getInstallabilityErrors")["installabilityErrors"]
        if errors:
            raise Failure("the page cannot be installed: %s" % errors)

    def offline():
        # Once visited, the page starts, draws and saves with the network off and the server
        # gone.
        chromium.wait_for("the page kept by its service worker",
                          "!!navigator.serviceWorker.controller")
        expected = native.screens(OFFLINE, "offline")
        server.refusing = True
        chromium.set_offline(True)
        try:
            chromium.reload(ignore_cache=False)
            page.wait_ready()
            page.type(OFFLINE)
            page.check_screen(expected, "after a session without the network")
            chromium.wait_for("the drawing saved without the network",
                              "!!document.querySelector('#drawings a[download=\"%s\"]')"
                              % OFFLINE_SAVED)
            with open(os.path.join(native.folder, OFFLINE_SAVED), "rb") as file:
                if download_from_page('#drawings a[download="%s"]' % OFFLINE_SAVED,
                                      OFFLINE_SAVED) != file.read():
                    raise Failure("%s differs from the native save" % OFFLINE_SAVED)
        finally:
            chromium.set_offline(False)
            server.refusing = False

    def new_build():
        # A new build on the server replaces the kept page at the next visit.
        with open(os.path.join(site, "index.html"), encoding="utf-8") as file:
            html = file.read()
        with open(os.path.join(site, "index.html"), "w", encoding="utf-8") as file:
            file.write(html.replace("<head>", '<head><meta name="pixboard-build" content="new">'))
        with open(os.path.join(site, "service_worker.js"), encoding="utf-8") as file:
            worker = file.read()
        with open(os.path.join(site, "service_worker.js"), "w", encoding="utf-8") as file:
            file.write(re.sub(r'const version = "[^"]*"', 'const version = "new"', worker))
        chromium.reload(ignore_cache=False)
        chromium.wait_for("the page of the new build",
                          "!!document.querySelector('meta[name=pixboard-build]')")
        page.wait_ready()

    try:
        chromium.open_page(server.url)
        if check("the page starts", page.wait_ready):
            check("the legend shows every key of the keys' table", legend)
            check("the key pad is hidden on a desktop until asked for", pad_on_desktop)
            if check("the canvas after a session matches the native screen", session):
                check("the tones sound through Web Audio after the first key", sound)
                check("Ctrl+F5 downloads the screen as a PNG", screenshot)
                check("the saved drawing is listed and stored", listed_and_stored)
                check("the downloaded drawing is the native save, byte for byte",
                      download_drawing)
                check("the downloaded session replays natively to the same screen and drawing",
                      download_session)
                check("a recording made natively on three drawings replays in the page as "
                      "natively, and the page's folder stays as it was", recording_replays_in_page)
                if check("the picture downloads as a PNG of the preview's pixels", download_png):
                    check("an uploaded PNG becomes a drawing of the same picture", upload_png)
                if check("uploads are taken or refused as the converter takes them",
                         upload_table):
                    if check("a drawing's link adds it in another browser", share_link):
                        check("a damaged or foreign link adds nothing and says so",
                              damaged_links)
                check("after a reload the drawing loads back", reload_and_load)
                check("Ctrl+Z and Ctrl+Y undo and redo as the native undo host does",
                      undo_and_redo)
                check("an unsaved picture is recovered after a reload by replaying its journal, "
                      "as the native --recover", recover_unsaved)
                check("the journals are pruned, oldest first", journals_pruned)
                check("a session tapped on a phone's key pad equals the keyboard's",
                      touch_session)
                check("the page can be installed: its manifest, icons and favicon",
                      installable)
                if check("once visited, the page starts, draws and saves offline", offline):
                    check("a new build replaces the kept page at the next visit", new_build)
            check("the program ends and starts again", end_and_start_again)
    finally:
        chromium.close()
        phone.close()
        friend.close()
        server.close()
    return results


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    web_folder, executable, assets = sys.argv[1:]
    work = tempfile.mkdtemp(prefix="pixboard-web-test-")
    try:
        results = run_checks(web_folder, executable, assets, work)
    except Failure as failure:
        print("FAILED: " + str(failure))
        results = [("set-up", str(failure))]
    finally:
        shutil.rmtree(work, ignore_errors=True)
    failed = sum(1 for _, problem in results if problem)
    print("%d passed, %d failed" % (len(results) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
