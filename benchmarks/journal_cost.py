#!/usr/bin/env python3
"""Measures what the journal costs the window: 100 keys (moves, paints, colour keys) typed by
xdotool 100 ms apart under a virtual X server, the process's CPU (all its threads, from
/proc/PID/task/*/schedstat) over the typing and a second after it, in all and by thread with
its wake-ups, with the journal and with --no-journal, in turn, RUNS times each. Given a second
executable (an older build), its journaled sessions run in turn with them, for a before and
after in one run. Pin it with taskset: the programs it starts run where it runs.

Usage: journal_cost.py PIXBOARD_EXECUTABLE ASSET_DIRECTORY [RUNS [OLDER_EXECUTABLE]]"""

import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from window_measurements import grid_shown, start_x_server, window_id

KEYS = ["Right", "space", "Down", "space", "z", "Right", "space", "Left", "Down", "space"] * 10


def threads(pid):
    """Each running thread's name, run time in seconds and voluntary switches (its wake-ups) so
    far, by thread id."""
    found = {}
    for task in os.listdir("/proc/%d/task" % pid):
        folder = "/proc/%d/task/%s/" % (pid, task)
        try:
            with open(folder + "schedstat") as stat:
                seconds = int(stat.read().split()[0]) / 1e9
            with open(folder + "comm") as comm:
                name = comm.read().strip()
            with open(folder + "status") as status:
                switches = int(re.search(r"^voluntary_ctxt_switches:\s+(\d+)", status.read(),
                                         re.M)[1])
        except FileNotFoundError:
            continue  # the thread ended
        found[int(task)] = (name if int(task) != pid else "main", seconds, switches)
    return found


def thread_changes(before, after):
    """Run time and wake-ups of each thread between two readings, by thread name; a thread that
    started between them counts from zero."""
    changes = {}
    for task, (name, seconds, switches) in after.items():
        _, seconds_before, switches_before = before.get(task, (name, 0, 0))
        total = changes.get(name, (0, 0))
        changes[name] = (total[0] + seconds - seconds_before,
                         total[1] + switches - switches_before)
    return changes


def one_session(executable, assets, display, journal):
    """The CPU seconds and wake-ups of each thread of one typed session, by thread name."""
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
            before = threads(program.pid)
            subprocess.run(["xdotool", "key", "--delay", "100"] + KEYS, env=environment,
                           check=True)
            time.sleep(1)
            return thread_changes(before, threads(program.pid))
        finally:
            program.kill()
            program.wait()


def report(name, sessions, without):
    """One line for a kind of session: its CPU and its difference from --no-journal's (medians),
    then each thread's CPU and wake-ups."""
    totals = [sum(seconds for seconds, _ in changes.values()) * 1000 for changes in sessions]
    median = statistics.median(totals)
    print("%s: %.1f ms CPU (median of %d), %+.1f ms, %.1f %% (runs: %s)" %
          (name, median, len(totals), median - without, 100 * (median - without) / without,
           " ".join("%.1f" % total for total in totals)))
    for thread in sorted({thread for changes in sessions for thread in changes}):
        seconds = [changes.get(thread, (0, 0))[0] * 1000 for changes in sessions]
        wakeups = [changes.get(thread, (0, 0))[1] for changes in sessions]
        print("  thread %s: %.1f ms CPU, %d wake-ups" %
              (thread, statistics.median(seconds), statistics.median(wakeups)))


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    executable, assets = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 4
    # The kinds of session, run in turn: (name, executable, journal).
    kinds = [("journal", executable, True), ("--no-journal", executable, False)]
    if len(sys.argv) > 4:
        kinds.insert(0, ("journal, " + sys.argv[4], os.path.abspath(sys.argv[4]), True))
    server, display = start_x_server()
    try:
        sessions = {name: [] for name, _, _ in kinds}
        for _ in range(runs):
            for name, program, journal in kinds:
                sessions[name].append(one_session(program, assets, display, journal))
        print("load average at the end: %.1f" % os.getloadavg()[0])
        without = statistics.median(sum(seconds for seconds, _ in changes.values()) * 1000
                                    for changes in sessions["--no-journal"])
        for name, _, _ in kinds:
            report(name, sessions[name], without)
    finally:
        server.kill()
        server.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
