#!/usr/bin/env python3
"""Records a session typed into the real SDL window under a virtual X server (moves, AUTO,
colour keys typed in bursts faster than their redraw, a fill, a save, and Q's question), ends
it as a window closed, and replays the recording headless: the replay's last screen must equal
the window's last frame pixel by pixel, and the drawing it saves must equal the window's byte
for byte.

Usage: recorded_window_test.py PIXBOARD_EXECUTABLE ASSET_DIRECTORY
Exits 77 (a skip) when Xvfb, xdotool or ImageMagick is missing."""

import os
import shutil
import signal
import subprocess
import sys

from real_window_test import (PALETTE, SCREEN_HEIGHT, SCREEN_WIDTH, Failure, drawing_written,
                              key_presser, open_window, poll, run, start_x_server,
                              window_environment, window_test_main)

BLACK, BLUE, LIGHT_GREEN = 0, 1, 10
STILL_CAPTURES = 8  # this many identical captures in a row: the screen no longer changes


def install_sprites(assets, folder):
    os.makedirs(folder, exist_ok=True)
    for name in ("PIXBOARD.ICO", "PIXBOARD.PRG"):
        shutil.copy(os.path.join(assets, name), folder)


def screen_pixels(window):
    """The 640x350 screen as the window shows it, sampled at each pixel's centre."""
    return [window.rgb_at(x, y) for y in range(SCREEN_HEIGHT) for x in range(SCREEN_WIDTH)]


def stopped_frame(window, what="a still screen"):
    """The screen once STILL_CAPTURES captures in a row show the same pixels."""
    last = []

    def still():
        if not window.capture():
            return False
        last.append(screen_pixels(window))
        return len(last) >= STILL_CAPTURES and all(p == last[-1] for p in last[-STILL_CAPTURES:])
    poll(what, still)
    return last[-1]


def png_pixels(path):
    result = run(["convert", path, "-depth", "8", "rgb:-"])
    if result.returncode != 0 or len(result.stdout) != 3 * SCREEN_WIDTH * SCREEN_HEIGHT:
        raise Failure("cannot read %s" % path)
    data = result.stdout
    return [data[i] << 16 | data[i + 1] << 8 | data[i + 2] for i in range(0, len(data), 3)]


def key_count(text):
    """The keys a line of a recording types after its <at ...>."""
    count = 0
    while text:
        text = text[text.index(">") + 1:] if text.startswith("<") else text[1:]
        count += 1
    return count


def record(executable, work):
    """Types the session into the window; returns the window's last frame."""
    server, display = start_x_server()
    program = None
    try:
        environment = window_environment(display)
        with open(os.path.join(work, "window.log"), "wb") as log:
            program = subprocess.Popen(
                [executable, "--mute", "--drive-c", "drive", "--record", "session.keys"],
                cwd=work, env=environment, stdout=log, stderr=log)

        window = open_window(program, environment)

        press = key_presser(environment)

        def showing(description, *checks):
            window.wait_until_showing(description, *checks)

        showing("the editing screen", (10, 100, LIGHT_GREEN), (550, 265, BLUE))
        press(60, "Right", "Down", "space", "a", "Right", "Right", "Down", "a")
        press(0, "z", "z", "z", "bracketright", "bracketright", "bracketright")
        press(60, "Left", "Left", "p", "x", "Home", "space", "End", "space")
        press(60, "s", "y")
        showing("the save dialog", (10, 100, BLACK), (533, 162, BLACK))
        press(60, "r", "e", "c", "Return")
        poll("the saved file", lambda: drawing_written(os.path.join(work, "drive", "REC.DRW")))
        press(60, "space", "Down", "Down", "q")

        frame = stopped_frame(window, "the question's still screen")

        program.send_signal(signal.SIGTERM)  # ends the session as a closed window does
        program.wait(timeout=30)
        if program.returncode != 0:
            raise Failure("pixboard ended with status %d" % program.returncode)
        program = None
        return frame
    finally:
        for process in (program, server):
            if process is not None and process.poll() is None:
                process.kill()
                process.wait()


def session(executable, assets, work):
    install_sprites(assets, os.path.join(work, "drive"))
    frame = record(executable, work)
    recording = open(os.path.join(work, "session.keys")).read()
    if not recording.startswith("<clock ") or "<stop " not in recording:
        raise Failure("the recording lacks its clock or its stop:\n" + recording)
    bursts = sum(1 for line in recording.splitlines()
                 if line.startswith("<at ") and key_count(line.split(">", 1)[1]) > 1)
    print("recorded %d waits with keys, %d of them with keys typed ahead" %
          (recording.count("<at "), bursts))

    replay = os.path.join(work, "replay")
    install_sprites(assets, os.path.join(replay, "drive"))
    result = run([executable, "--headless", "--drive-c", "drive", "--keys",
                  os.path.join(work, "session.keys"), "--screenshot", "replay.png"], cwd=replay)
    if result.returncode != 3:
        raise Failure("the replay ended with status %d: %s" %
                      (result.returncode, result.stderr.decode(errors="replace")))
    replayed = png_pixels(os.path.join(replay, "replay.png"))
    wrong = [i for i in range(len(frame)) if frame[i] != replayed[i]]
    if wrong:
        raise Failure("%d pixels of the replay differ from the window's last frame, the first "
                      "at (%d, %d): window %06X, replay %06X" %
                      (len(wrong), wrong[0] % SCREEN_WIDTH, wrong[0] // SCREEN_WIDTH,
                       frame[wrong[0]], replayed[wrong[0]]))
    if any(pixel not in PALETTE for pixel in frame):
        raise Failure("the window's frame holds colours outside the palette")
    saved = open(os.path.join(work, "drive", "REC.DRW"), "rb").read()
    again = open(os.path.join(replay, "drive", "REC.DRW"), "rb").read()
    if saved != again:
        raise Failure("REC.DRW of the replay differs from the window's")


def main():
    return window_test_main(__doc__, ("Xvfb", "xdotool", "import", "convert"),
                            "pixboard-recorded-", session, ("window.log", "session.keys"))


if __name__ == "__main__":
    sys.exit(main())
