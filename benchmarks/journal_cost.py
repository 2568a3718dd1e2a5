#!/usr/bin/env python3
"""Measures what the journal costs the window: 100 keys (moves, paints, colour keys) typed by
xdotool 100 ms apart under a virtual X server, the process's CPU (all its threads, from
/proc/PID/task/*/schedstat) over the typing and a second after it, with the journal and with
--no-journal, alternating, RUNS times each.

Usage: journal_cost.py PIXBOARD_EXECUTABLE ASSET_DIRECTORY [RUNS]"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from window_measurements import grid_shown, start_x_server, window_id

KEYS = ["Right", "space", "Down", "space", "z", "Right", "space", "Left", "Down", "space"] * 10


def cpu_seconds(pid):
    """Run time of all the process's threads so far."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as stat:
                total += int(stat.read().split()[0])
        except FileNotFoundError:
            pass  # the thread ended
    return total / 1e9


def one_session(executable, assets, display, journal):
    """The CPU seconds of one typed session."""
    with tempfile.TemporaryDirectory() as work, tempfile.TemporaryDirectory() as state:
        environment = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy",
                           XDG_STATE_HOME=state)
        for name in ("PIXBOARD.ICO", "PIXBOARD.PRG"):
            shutil.copy(os.path.join(assets, name), work)
        arguments = [executable, "--mute"] + ([] if journal else ["--no-journal"])
        program = subprocess.Popen(arguments, cwd=work, env=environment)
        try:
            started = time.monotonic()
            window = None
            while window is None or not grid_shown(environment, window):
                window = window or window_id(environment)
                if time.monotonic() - started > 30:
                    raise RuntimeError("no editing screen within 30 s")
            subprocess.run(["xdotool", "windowfocus", window], env=environment, check=False)
            time.sleep(1)
            before = cpu_seconds(program.pid)
            subprocess.run(["xdotool", "key", "--delay", "100"] + KEYS, env=environment,
                           check=True)
            time.sleep(1)
            return cpu_seconds(program.pid) - before
        finally:
            program.kill()
            program.wait()


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    executable, assets = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 4
    server, display = start_x_server()
    try:
        timings = {True: [], False: []}
        for _ in range(runs):
            for journal in (True, False):
                timings[journal].append(one_session(executable, assets, display, journal))
        with_journal = statistics.median(timings[True]) * 1000
        without = statistics.median(timings[False]) * 1000
        print("CPU over the typing (median of %d): %.1f ms with the journal, %.1f ms with "
              "--no-journal: %+.1f ms, %.1f %%" %
              (runs, with_journal, without, with_journal - without,
               100 * (with_journal - without) / without))
        print("runs with the journal (ms):", " ".join("%.1f" % (t * 1000) for t in timings[True]))
        print("runs without (ms):", " ".join("%.1f" % (t * 1000) for t in timings[False]))
    finally:
        server.kill()
        server.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
