#!/usr/bin/env python3
"""Drives the real SDL window under a virtual X server: types a session with xdotool (fill,
paint in two colours, save under a name), captures the window and checks the grid, the preview
and the panels pixel by pixel in the palette's exact RGB, takes a screenshot with Ctrl+F5 at the
save dialog's last wait and checks the PNG against the window and that the key never reached
the program,
quits with Q and y, and checks the bytes of the saved drawing file. Then opens that drawing by
name from another folder, `pixboard ../SHOT.DRW`, and checks that the window shows its picture
and that without a sound device one line says the sound is off; and that a name the editor
cannot take is refused before any window opens.

Usage: real_window_test.py PIXBOARD_EXECUTABLE ASSET_DIRECTORY
Exits 77 (a skip) when Xvfb, xdotool or ImageMagick's import is missing."""

import atexit
import glob
import os
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

SKIP = 77
SCREEN_WIDTH, SCREEN_HEIGHT = 640, 350
PALETTE = [
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
]
BLUE, GREEN, CYAN, LIGHT_GREEN, BLACK, WHITE = 1, 2, 3, 10, 0, 15
WAIT_SECONDS = 30  # generous: a loaded CI machine may be slow to start the server or the window


class Failure(Exception):
    pass


def run(arguments, **kwargs):
    return subprocess.run(arguments, check=False, capture_output=True, **kwargs)


def poll(what, condition, seconds=WAIT_SECONDS):
    """Calls condition() until it returns a true value and returns that value."""
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.05)


def start_x_server():
    """Starts Xvfb on a free display number; returns the process and the display name."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x1200x24", "-nolisten",
         "tcp", "-noreset"],
        pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + WAIT_SECONDS
    while not number.endswith(b"\n"):
        ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
        if not ready:
            server.kill()
            raise Failure("Xvfb did not report its display")
        chunk = os.read(read_end, 16)
        if not chunk:
            server.kill()
            raise Failure("Xvfb ended before reporting its display")
        number += chunk
    os.close(read_end)
    return server, ":" + number.decode().strip()


class Window:
    """The program's window: capturing it and mapping screen pixels to window pixels."""

    def __init__(self, window_id, environment):
        self.window_id = window_id
        self.environment = environment
        self.width = self.height = 0
        self.rgb = b""

    def capture(self):
        result = run(["import", "-window", self.window_id, "-depth", "8", "ppm:-"],
                     env=self.environment)
        if result.returncode != 0 or not result.stdout.startswith(b"P6"):
            return False
        # P6 header: magic, width, height, maximum, then one whitespace byte and the pixels.
        fields, position = [], 2
        data = result.stdout
        while len(fields) < 3:
            while data[position:position + 1].isspace():
                position += 1
            end = position
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(int(data[position:end]))
            position = end
        self.width, self.height = fields[0], fields[1]
        self.rgb = data[position + 1:position + 1 + 3 * self.width * self.height]
        return len(self.rgb) == 3 * self.width * self.height

    def output_rect(self):
        """The 4:3 rectangle the screen is shown in, centred in the window."""
        width, height = self.width, self.height
        if width * 3 > height * 4:
            width = height * 4 // 3
        else:
            height = self.width * 3 // 4
        return (self.width - width) // 2, (self.height - height) // 2, width, height

    def rgb_at(self, x, y):
        """The window's colour at the centre of screen pixel (x, y)."""
        left, top, width, height = self.output_rect()
        window_x = left + int((x + 0.5) * width / SCREEN_WIDTH)
        window_y = top + int((y + 0.5) * height / SCREEN_HEIGHT)
        at = 3 * (window_y * self.width + window_x)
        return self.rgb[at] << 16 | self.rgb[at + 1] << 8 | self.rgb[at + 2]

    def shows(self, x, y, colour):
        return self.rgb_at(x, y) == PALETTE[colour]

    def wait_until_showing(self, description, *checks):
        """Waits until every (x, y, colour) check holds in a fresh capture."""
        poll(description, lambda: self.capture() and all(
            self.shows(x, y, colour) for x, y, colour in checks))


def state_folder():
    """A state folder of the test's own, removed when it ends, so that the window's journal of
    the test's sessions never reaches the user's."""
    folder = tempfile.mkdtemp(prefix="pixboard-state-")
    atexit.register(shutil.rmtree, folder, True)
    return folder


def window_environment(display):
    """The environment of a program in the X server: no sound device, and under a sanitizer
    build no leak report of the window's system libraries (D-Bus, the GL driver), which keep
    allocations to the end; the program's own leaks are checked by the headless tests. The
    window's journal goes into a state folder of the test's own."""
    environment = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy",
                       XDG_STATE_HOME=state_folder())
    asan = environment.get("ASAN_OPTIONS")
    environment["ASAN_OPTIONS"] = (asan + ":" if asan else "") + "detect_leaks=0"
    return environment


def open_window(program, environment):
    """Waits for the program's window to be mapped and to hold the keyboard focus. The focus
    can only go to a mapped window, and a key typed before it holds the focus would go to the
    screen's root, so both are awaited before the caller types."""
    def find_window():
        if program.poll() is not None:
            raise Failure("pixboard ended early with status %d" % program.returncode)
        ids = run(["xdotool", "search", "--onlyvisible", "--name", "^PIXBOARD$"],
                  env=environment).stdout.split()
        return ids[0].decode() if ids else None

    window = Window(poll("the mapped window", find_window), environment)

    def focused():
        if program.poll() is not None:
            raise Failure("pixboard ended early with status %d" % program.returncode)
        run(["xdotool", "windowfocus", window.window_id], env=environment)
        found = run(["xdotool", "getwindowfocus"], env=environment).stdout.strip()
        return found.decode() == window.window_id
    poll("the window's focus", focused)
    return window


def key_presser(environment):
    """press(delay_ms, *keys): types the keys with xdotool, failing when xdotool does."""
    def press(delay_ms, *keys):
        typed = run(["xdotool", "key", "--delay", str(delay_ms)] + list(keys), env=environment)
        if typed.returncode != 0:
            raise Failure("xdotool key %s: status %d, %s" % (
                " ".join(keys), typed.returncode, typed.stderr.decode(errors="replace")))
    return press


def drawing_written(path):
    """Whether the drawing file at `path` is whole: its 401 integers, each ended by a space."""
    try:
        with open(path, "rb") as drawing:
            data = drawing.read()
    except FileNotFoundError:
        return False
    return data.endswith(b" ") and len(data.split()) == 401


def cell_interior(column, row):
    """A few screen pixels inside cell (column, row): its corners and its centre."""
    left, top = 10 * column + 1, 10 * row + 1
    return [(left, top), (left + 8, top), (left + 4, top + 4), (left, top + 8), (left + 8, top + 8)]


def integer_text(values):
    """Integers as the program writes them: sign (space or minus), digits, one space."""
    return b"".join((b" " if v >= 0 else b"-") + str(abs(v)).encode() + b" " for v in values)


def decode_block(words):
    """The colour numbers of a 43 x 31 planar block, rows of 43 pixels."""
    data = b"".join((w & 0xFFFF).to_bytes(2, "little") for w in words)
    width, height = words[0], words[1]
    plane_bytes = (width + 7) // 8
    pixels = []
    for j in range(height):
        row_start = 4 + j * 4 * plane_bytes
        row = []
        for i in range(width):
            colour = 0
            for plane in range(4):
                byte = data[row_start + plane * plane_bytes + i // 8]
                colour |= ((byte >> (7 - i % 8)) & 1) << plane
            row.append(colour)
        pixels.append(row)
    return pixels


def read_indexed_png(path):
    """A palette PNG of 1 to 8 bits a pixel, every chunk's checksum checked: its width, height,
    palette (0xRRGGBB) and rows of colour numbers."""
    with open(path, "rb") as picture:
        data = picture.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure("%s is no PNG" % path)
    position, compressed, palette, header = 8, b"", [], None
    while position < len(data):
        length = int.from_bytes(data[position:position + 4], "big")
        kind, body = data[position + 4:position + 8], data[position + 8:position + 8 + length]
        checksum = int.from_bytes(data[position + 8 + length:position + 12 + length], "big")
        if zlib.crc32(kind + body) != checksum:
            raise Failure("%s: bad checksum in %r" % (path, kind))
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [int.from_bytes(body[i:i + 3], "big") for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            compressed += body
        position += 12 + length
    width, height, depth, colour_type, _, _, interlace = header
    if colour_type != 3 or interlace != 0 or depth > 8:
        raise Failure("%s is not an indexed PNG without interlacing" % path)
    raw = zlib.decompress(compressed)
    stride = (width * depth + 7) // 8
    previous, rows, at = bytearray(stride), [], 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - 1] if i else 0
            up, up_left = previous[i], previous[i - 1] if i else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                estimate = left + up - up_left
                distances = [abs(estimate - left), abs(estimate - up), abs(estimate - up_left)]
                nearest = [left, up, up_left][distances.index(min(distances))]
                line[i] = (line[i] + nearest) & 255
        previous = line
        mask = (1 << depth) - 1
        rows.append([(line[x * depth // 8] >> (8 - depth - x * depth % 8)) & mask
                     for x in range(width)])
    return width, height, palette, rows


def window_title(window):
    found = run(["xdotool", "getwindowname", window.window_id], env=window.environment)
    return found.stdout.decode().strip()


def check_screenshot_key(window, press, work):
    """Ctrl+F5 at the save dialog's "OK!!!", which waits for any key: a PNG of the screen
    appears and the title names it, the PNG equals the window pixel for pixel, and the dialog
    still waits (had the key reached the program, it would have ended the dialog in the same
    moment the shot was taken)."""
    press("ctrl+F5")
    shots = poll("the screenshot", lambda: glob.glob(os.path.join(work, "PIXBOARD-*.png")))
    name = os.path.basename(shots[0])
    poll("the title naming the screenshot",
         lambda: window_title(window) == "PIXBOARD - saved " + name)

    width, height, palette, rows = read_indexed_png(shots[0])
    if (width, height) != (SCREEN_WIDTH, SCREEN_HEIGHT) or palette != PALETTE:
        raise Failure("the screenshot is %dx%d with palette %s" % (width, height, palette))
    if rows[100][10] != BLACK or not any(WHITE in row for row in rows):
        raise Failure("the screenshot does not show the dialog")
    if not window.capture():
        raise Failure("cannot capture the window")
    wrong = ["(%d, %d): %d in the PNG, %06X in the window" % (x, y, rows[y][x], window.rgb_at(x, y))
             for y in range(SCREEN_HEIGHT) for x in range(SCREEN_WIDTH)
             if not window.shows(x, y, rows[y][x])]
    if wrong:
        raise Failure("%d pixels of the window differ from the screenshot:\n  %s" %
                      (len(wrong), "\n  ".join(wrong[:20])))


def session(executable, assets, work):
    for name in ("PIXBOARD.ICO", "PIXBOARD.PRG"):
        shutil.copy(os.path.join(assets, name), work)
    # No drawing file yet: the first save of a folder must work.

    server, display = start_x_server()
    program = None
    try:
        environment = window_environment(display)
        with open(os.path.join(work, "pixboard.log"), "wb") as log:
            program = subprocess.Popen([executable, "--mute", "--drive-c", work], cwd=work, env=environment,
                                       stdout=log, stderr=log)

        window = open_window(program, environment)

        def showing(description, *checks):
            window.wait_until_showing(description, *checks)

        typed = key_presser(environment)

        def press(*keys):
            typed(60, *keys)

        showing("the editing screen", (10, 100, LIGHT_GREEN), (550, 265, BLUE))
        press("p")  # fill the empty picture in the pen colour, blue
        showing("the fill", (55, 55, BLUE), (415, 295, BLUE), (560, 180, BLUE))
        press("z")
        showing("the green pen", (550, 265, GREEN))
        press("Right", "Right", "Down", "space")  # paint cell (3, 2)
        showing("the green cell", (533, 162, GREEN), (35, 25, GREEN))
        press("z")
        showing("the cyan pen", (550, 265, CYAN))
        press("Right", "space", "Down", "Down")  # paint cell (4, 2), leave the cursor on (4, 4)
        showing("the cyan cell", (534, 162, CYAN))

        press("s", "y")
        showing("the save dialog", (10, 100, BLACK), (533, 162, BLACK))
        press("s", "h", "o", "t", "Return")
        saved = os.path.join(work, "SHOT.DRW")
        poll("the saved file", lambda: drawing_written(saved))
        check_screenshot_key(window, press, work)
        press("space")  # the key after "OK!!!"
        showing("the editing screen again", (10, 100, LIGHT_GREEN), (533, 162, GREEN),
                (45, 25, CYAN), (550, 265, CYAN))

        check_screen(window, cursor=(4, 4), pen=CYAN)
        poll("the title back after the screenshot", lambda: window_title(window) == "PIXBOARD")

        press("q", "y")
        poll("the program to end", lambda: program.poll() is not None)
        if program.returncode != 0:
            raise Failure("pixboard ended with status %d" % program.returncode)
        program = None
        check_saved_file(saved)
        program = open_by_name(executable, work, environment)
    finally:
        for process in (program, server):
            if process is not None and process.poll() is None:
                process.kill()
                process.wait()


def open_by_name(executable, work, environment):
    """`pixboard ../SHOT.DRW` run from a folder beside the drawing's: the window comes up with
    the drawing loaded, as if its Load had been typed, and the cursor and pen at their start.
    Returns the program, still running, for the caller to end."""
    elsewhere = os.path.join(work, "elsewhere")
    os.mkdir(elsewhere)
    refused = run([executable, "--mute", "SHOT.TXT"], cwd=elsewhere, env=environment, timeout=60)
    if refused.returncode != 2 or b"cannot open 'SHOT.TXT'" not in refused.stderr:
        raise Failure("SHOT.TXT: status %d, %r" % (refused.returncode, refused.stderr))
    # With the sound on, and a sound library that finds no device: it would say so in lines of
    # its own, where the program says it in one.
    empty_configuration = os.path.join(work, "no-sound.conf")
    with open(empty_configuration, "w"):
        pass
    sound_environment = dict(environment, SDL_AUDIODRIVER="alsa",
                             ALSA_CONFIG_PATH=empty_configuration)
    log_path = os.path.join(work, "opened.log")
    with open(log_path, "wb") as log:
        program = subprocess.Popen([executable, "../SHOT.DRW"], cwd=elsewhere,
                                   env=sound_environment, stdout=log, stderr=log)
    window = open_window(program, environment)
    window.wait_until_showing("the opened drawing", (10, 100, LIGHT_GREEN), (533, 162, GREEN),
                              (45, 25, CYAN), (550, 265, BLUE))
    check_screen(window, cursor=(1, 1), pen=BLUE)
    sound_off = b"pixboard: no sound device found; the sound is off\n"

    def logged():
        with open(log_path, "rb") as log:
            return log.read()
    poll("the sound's message", lambda: logged() == sound_off or len(logged()) > len(sound_off))
    if logged() != sound_off:
        raise Failure("the opened program said %r, not only that the sound is off" % logged())
    return program


def expected_cell_colour(column, row):
    return {(3, 2): GREEN, (4, 2): CYAN}.get((column, row), BLUE)


def check_screen(window, cursor, pen):
    """The picture of the session in the grid and the preview, the cursor on cell `cursor` and
    the swatch in the colour `pen`."""
    failures = []

    def expect(x, y, colour, what):
        if not window.shows(x, y, colour):
            failures.append("%s at (%d, %d): %06X, not %06X" %
                            (what, x, y, window.rgb_at(x, y), PALETTE[colour]))

    for row in range(1, 31):
        for column in range(1, 43):
            colour = expected_cell_colour(column, row)
            expect(530 + column, 160 + row, colour, "preview pixel of cell (%d, %d)" % (column, row))
            if (column, row) != cursor:  # the blinking cursor
                for x, y in cell_interior(column, row):
                    expect(x, y, colour, "cell (%d, %d)" % (column, row))
    for x, y, colour, what in [
        # The save's capture holds the preview with the margin column left of it and the
        # margin row above it; the rest of the margin was blank when the screen was redrawn.
        (530, 175, BLUE, "preview margin, left"), (550, 160, BLUE, "preview margin, top"),
        (529, 175, BLACK, "preview margin left of the capture"),
        (574, 192, BLACK, "preview margin, bottom right"), (527, 176, BLUE, "preview frame"),
        (524, 176, BLACK, "outside the preview frame"), (10, 100, LIGHT_GREEN, "grid line"),
        (215, 310, LIGHT_GREEN, "bottom grid line"), (430, 55, LIGHT_GREEN, "right grid line"),
        (520, 265, LIGHT_GREEN, "swatch outline"), (550, 265, pen, "swatch"),
        (600, 100, BLACK, "background"),
    ]:
        expect(x, y, colour, what)
    if failures:
        raise Failure("%d pixels wrong in the %dx%d window:\n  %s" %
                      (len(failures), window.width, window.height, "\n  ".join(failures[:20])))


def check_saved_file(path):
    with open(path, "rb") as saved:
        data = saved.read()
    if not data.startswith(b" 43  31 "):
        raise Failure("SHOT.DRW begins %r" % data[:16])
    if b"\r" in data or b"\n" in data:
        raise Failure("SHOT.DRW holds a line break")
    words = [int(item) for item in data.split()]
    if len(words) != 401:
        raise Failure("SHOT.DRW holds %d integers, not 401" % len(words))
    if data != integer_text(words):
        raise Failure("SHOT.DRW is not written one integer after another")
    if any(words[374:]):
        raise Failure("words 374 to 400 of SHOT.DRW are not zero")
    pixels = decode_block(words)
    for j in range(31):
        for i in range(43):
            # Column 0 and row 0 are the margin left of and above the preview.
            expected = BLUE if i == 0 or j == 0 else expected_cell_colour(i, j)
            if pixels[j][i] != expected:
                raise Failure("SHOT.DRW pixel (%d, %d) is %d, not %d" %
                              (i, j, pixels[j][i], expected))


def window_test_main(doc, tools, prefix, session, logs):
    """A window test's command line: checks the arguments and the tools, runs the session in a
    temporary folder and, when it fails, prints why and the logs it left there."""
    if len(sys.argv) != 3:
        print(doc)
        return 2
    missing = [tool for tool in tools if shutil.which(tool) is None]
    if missing:
        print("skipped: %s not installed" % ", ".join(missing))
        return SKIP
    executable, assets = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    with tempfile.TemporaryDirectory(prefix=prefix) as work:
        try:
            session(executable, assets, work)
        except Failure as failure:
            print("FAILED:", failure)
            for name in logs:
                path = os.path.join(work, name)
                if os.path.exists(path):
                    print("--- " + name)
                    with open(path, "rb") as output:
                        sys.stdout.write(output.read().decode(errors="replace"))
            return 1
    print("passed")
    return 0


def main():
    return window_test_main(__doc__, ("Xvfb", "xdotool", "import"), "pixboard-window-", session,
                            ("pixboard.log", "opened.log"))


if __name__ == "__main__":
    sys.exit(main())
