#!/usr/bin/env python3
"""Measures the real window under a virtual X server: the program's CPU use while it sits idle
(from /proc/PID/stat over 10 s) and, given the folder of the window_startup and key_latency
tools, start-up to the first frame of the editing screen and key to frame.

Usage: window_measurements.py PIXBOARD_EXECUTABLE ASSET_DIRECTORY [TOOL_DIRECTORY]"""

import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

IDLE_SECONDS = 10


def start_x_server():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x1200x24", "-nolisten",
         "tcp", "-noreset"], pass_fds=[write_end], stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        if not select.select([read_end], [], [], 30)[0]:
            raise RuntimeError("Xvfb did not report its display")
        number += os.read(read_end, 16)
    os.close(read_end)
    return server, ":" + number.decode().strip()


def cpu_seconds(pid):
    """User and system CPU time of a process so far."""
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def window_id(environment):
    found = subprocess.run(["xdotool", "search", "--name", "^PIXBOARD$"], env=environment,
                           capture_output=True, check=False)
    ids = found.stdout.split()
    return ids[0].decode() if ids else None


def grid_shown(environment, window):
    """Whether the window shows the editing screen (a grid line in light green)."""
    shot = subprocess.run(["import", "-window", window, "-depth", "8", "ppm:-"], env=environment,
                          capture_output=True, check=False).stdout
    if not shot.startswith(b"P6"):
        return False
    header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+\d+\s", shot)
    width, height, data = int(header[1]), int(header[2]), shot[header.end():]
    x, y = int(10.5 * width / 640), int(100.5 * height / 350)  # grid line x = 10, 4:3 window
    at = 3 * (y * width + x)
    return data[at:at + 3] == b"\x55\xff\x55"


def report(result):
    """The last line a measuring tool printed, or why it failed."""
    if result.returncode == 0:
        print(result.stdout.strip().splitlines()[-1])
    else:
        print("%s failed: %s" % (result.args[0], result.stderr.strip()))


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    executable, assets = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    tools = os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 else None
    server, display = start_x_server()
    program = None
    with tempfile.TemporaryDirectory() as work, tempfile.TemporaryDirectory() as state:
        # The window journals its sessions: into a state folder of the measurement's own.
        environment = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy",
                           XDG_STATE_HOME=state)
        for name in ("PIXBOARD.ICO", "PIXBOARD.PRG"):
            shutil.copy(os.path.join(assets, name), work)
        try:
            started = time.monotonic()
            program = subprocess.Popen([executable, "--mute"], cwd=work, env=environment)
            window = None
            while window is None or not grid_shown(environment, window):
                window = window or window_id(environment)
                if time.monotonic() - started > 30:
                    raise RuntimeError("no editing screen within 30 s")

            time.sleep(2)
            program_before, server_before = cpu_seconds(program.pid), cpu_seconds(server.pid)
            time.sleep(IDLE_SECONDS)
            program_cpu = cpu_seconds(program.pid) - program_before
            server_cpu = cpu_seconds(server.pid) - server_before
            print("idle CPU over %d s: pixboard %.2f %% of a core, Xvfb %.2f %%" %
                  (IDLE_SECONDS, 100 * program_cpu / IDLE_SECONDS,
                   100 * server_cpu / IDLE_SECONDS))

            if tools:
                subprocess.run(["xdotool", "windowfocus", window], env=environment, check=False)
                report(subprocess.run([os.path.join(tools, "key_latency"), window, "40"],
                                      env=environment, capture_output=True, text=True,
                                      check=False))
                program.kill()
                program.wait()
                report(subprocess.run([os.path.join(tools, "window_startup"), "9", executable,
                                       "--mute"], cwd=work, env=environment,
                                      capture_output=True, text=True, check=False))
        finally:
            for process in (program, server):
                if process is not None and process.poll() is None:
                    process.kill()
                    process.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
