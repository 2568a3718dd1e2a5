#!/usr/bin/env python3
"""Paints in the real SDL window under a virtual X server, takes three steps back with Ctrl+Z
and one forward with Ctrl+Y, and closes the window: the journal holds the session, and
`pixboard --recover 1` writes the picture the window showed last, pixel for pixel. Then a state
folder that cannot be made: the title says so, and the session paints, saves and ends as
before.

Usage: journal_window_test.py PIXBOARD_EXECUTABLE ASSET_DIRECTORY
Exits 77 (a skip) when Xvfb, xdotool or ImageMagick's import is missing."""

import glob
import os
import signal
import subprocess
import sys

from real_window_test import (PALETTE, Failure, cell_interior, decode_block, drawing_written,
                              key_presser, open_window, poll, run, start_x_server,
                              window_environment, window_test_main)
from recorded_window_test import install_sprites, stopped_frame

BLACK = 0
CAPTURE_LEFT, CAPTURE_TOP = 530, 160  # the capture rectangle a save writes, 43 x 31


def paint_four(press):
    """Cells (1, 1) to (4, 1) in the colours 2 to 5 (the pen starts at 1)."""
    press(80, "z", "space", "Right", "z", "space", "Right", "z", "space", "Right", "z", "space")


def close(program):
    program.send_signal(signal.SIGTERM)  # ends the session as a closed window does
    program.wait(timeout=30)
    if program.returncode != 0:
        raise Failure("pixboard ended with status %d" % program.returncode)


def undo_session(executable, work, environment):
    """Paints, undoes three steps, redoes one; returns the window's last frame."""
    with open(os.path.join(work, "window.log"), "wb") as log:
        program = subprocess.Popen([executable, "--mute", "--drive-c", "drive"], cwd=work,
                                   env=environment, stdout=log, stderr=log)
    try:
        window = open_window(program, environment)

        press = key_presser(environment)

        def cells(description, *colours):
            """Cells (1, 1) onwards in these colours; None for the cell under the cursor."""
            window.wait_until_showing(description, *[
                (x, y, colour) for column, colour in enumerate(colours, 1) if colour is not None
                for x, y in cell_interior(column, 1)])

        window.wait_until_showing("the editing screen", (550, 265, 1))
        paint_four(press)
        cells("four painted cells", 2, 3, 4, None)
        # A step back lands where its key was typed: the cursor then stands on that cell.
        press(0, "ctrl+z")
        cells("three cells after an undo", 2, 3, 4, None)
        press(0, "ctrl+z")
        cells("two cells after two undos", 2, 3, None, BLACK)
        press(0, "ctrl+z")
        cells("one cell after three undos", 2, None, BLACK, BLACK)
        press(0, "ctrl+y")
        cells("two cells after a redo", 2, 3, None, BLACK)
        # End's question stops the cursor's blinking; the picture stays as the window shows it.
        press(0, "q")
        frame = stopped_frame(window)
        close(program)
        program = None
        return frame
    finally:
        if program is not None and program.poll() is None:
            program.kill()
            program.wait()


def unwritable_state_session(executable, work, environment):
    """A state folder below a file: the title says there is no journal, the session goes on."""
    with open(os.path.join(work, "window2.log"), "wb") as log:
        program = subprocess.Popen([executable, "--mute", "--drive-c", "drive"], cwd=work,
                                   env=environment, stdout=log, stderr=log)
    try:
        poll("the title's word of the journal", lambda: run(
            ["xdotool", "search", "--name", "^PIXBOARD - no journal"],
            env=environment).stdout.strip())
        window = open_window(program, environment)

        press = key_presser(environment)

        window.wait_until_showing("the editing screen", (550, 265, 1))
        paint_four(press)
        press(80, "s", "y", "k", "e", "p", "t", "Return")
        poll("the saved drawing", lambda: drawing_written(os.path.join(work, "drive", "KEPT.DRW")))
        close(program)
        program = None
    finally:
        if program is not None and program.poll() is None:
            program.kill()
            program.wait()
    log = open(os.path.join(work, "window2.log"), "rb").read().decode(errors="replace")
    if log.count("no journal") != 1:
        raise Failure("standard error should tell of the journal once:\n" + log)


def session(executable, assets, work):
    install_sprites(assets, os.path.join(work, "drive"))
    state = os.path.join(work, "state")
    server, display = start_x_server()
    try:
        environment = dict(window_environment(display), XDG_STATE_HOME=state)
        frame = undo_session(executable, work, environment)

        journals = glob.glob(os.path.join(state, "pixboard", "sessions", "*.keys"))
        if len(journals) != 1:
            raise Failure("one journal expected, found %s" % journals)
        journal = open(journals[0]).read()
        if journal.count("<undo>") != 3 or journal.count("<redo>") != 1 or "<stop " not in journal:
            raise Failure("the journal lacks the undo and redo keys or its stop:\n" + journal)

        out = os.path.join(work, "out")
        os.makedirs(out)
        recovered = run([executable, "--recover", "1"], cwd=out, env=environment)
        if recovered.returncode != 0:
            raise Failure("--recover 1 ended with status %d: %s" %
                          (recovered.returncode, recovered.stderr.decode(errors="replace")))
        words = [int(word) for word in open(os.path.join(out, "RECOVER.DRW")).read().split()]
        block = decode_block(words)
        for y, row in enumerate(block):
            for x, colour in enumerate(row):
                shown = frame[(CAPTURE_TOP + y) * 640 + CAPTURE_LEFT + x]
                if PALETTE[colour] != shown:
                    raise Failure("RECOVER.DRW differs from the window at (%d, %d) of the capture:"
                                  " colour %d, the window %06X" % (x, y, colour, shown))
        if sum(1 for row in block for colour in row if colour != BLACK) != 2:
            raise Failure("RECOVER.DRW should hold the two cells left after the steps")

        blocked = os.path.join(work, "a-file")
        open(blocked, "w").close()
        environment["XDG_STATE_HOME"] = os.path.join(blocked, "state")
        unwritable_state_session(executable, work, environment)
    finally:
        server.kill()
        server.wait()


def main():
    return window_test_main(__doc__, ("Xvfb", "xdotool", "import"), "pixboard-journal-",
                            session, ("window.log", "window2.log"))


if __name__ == "__main__":
    sys.exit(main())
