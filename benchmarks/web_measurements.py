#!/usr/bin/env python3
"""Measures the browser build in headless Chromium: the size of the wasm (raw and gzipped), the
first frame after a cold load, key to changed canvas, and the idle CPU of the page over 10 s.
Prints one line per figure (medians); the figures and their goals are in BENCHMARKS.md.

Usage: web_measurements.py WEB_FOLDER"""

import gzip
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import browser  # noqa: E402

LOADS = 9
KEYS = 40
IDLE_SECONDS = 10
READY = ("typeof Module !== 'undefined' && !!Module.pixboardStats && "
         "Module.pixboardStats.presents > 0")


def process_tree_cpu_seconds(root):
    """User and system CPU seconds of a process and all its descendants, from /proc."""
    children = {}
    for name in os.listdir("/proc"):
        if name.isdigit():
            try:
                with open("/proc/%s/stat" % name) as file:
                    fields = file.read().rsplit(")", 1)[1].split()
                children.setdefault(int(fields[1]), []).append(int(name))
            except OSError:
                pass
    ticks, pending = 0, [root]
    while pending:
        pid = pending.pop()
        try:
            with open("/proc/%d/stat" % pid) as file:
                fields = file.read().rsplit(")", 1)[1].split()
            ticks += int(fields[11]) + int(fields[12])
        except OSError:
            pass
        pending.extend(children.get(pid, []))
    return ticks / os.sysconf("SC_CLK_TCK")


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    folder = sys.argv[1]
    wasm = os.path.join(folder, "pixboard.wasm")
    with open(wasm, "rb") as file:
        data = file.read()
    print("wasm: %d bytes, %d gzipped (-9)" % (len(data), len(gzip.compress(data, 9))))

    chromium = browser.Browser()
    server = browser.Server(folder)
    try:
        # Cold loads: a fresh tab each time, nothing cached (the server forbids it).
        first_frames = []
        for _ in range(LOADS):
            chromium.open_page(server.url)
            first_frames.append(chromium.wait_for("the first frame", READY + " && "
                                                  "Module.pixboardStats.firstFrameMs"))
            chromium.call("Target.closeTarget", targetId=chromium.target)
        print("first frame after a cold load: median %.1f ms, worst %.1f ms (%d loads)" %
              (statistics.median(first_frames), max(first_frames), LOADS))

        chromium.open_page(server.url)
        chromium.wait_for("the first frame", READY)
        time.sleep(1.5)
        latencies = []
        for index in range(KEYS):
            key = "<Right>" if index % 2 == 0 else "<Left>"
            browser.press_script_key(chromium, key)
            latencies.append(chromium.wait_for(
                "the canvas to change", "Module.pixboardStats.keyShownMs !== undefined && "
                "Module.pixboardStats.keyShownMs - Module.pixboardStats.lastKeyMs"))
            time.sleep(0.2)
        print("key to changed canvas: median %.2f ms, worst %.2f ms (%d keys)" %
              (statistics.median(latencies), max(latencies), KEYS))

        time.sleep(1)
        chromium.call("Performance.enable")
        before_tasks = metric(chromium, "TaskDuration")
        page_cpu = browser_cpu_share(chromium)
        tasks = metric(chromium, "TaskDuration") - before_tasks
        # The same browser with the page replaced by a blank one: what the browser costs alone.
        chromium.navigate("about:blank")
        time.sleep(1)
        blank_cpu = browser_cpu_share(chromium)
        print("idle for %d s: the page's main thread %.2f %% of a core; the whole browser "
              "%.2f %% with the page, %.2f %% with a blank page" %
              (IDLE_SECONDS, 100 * tasks / IDLE_SECONDS, page_cpu, blank_cpu))
    finally:
        chromium.close()
        server.close()
    return 0


def browser_cpu_share(chromium):
    """The CPU the browser's processes use over IDLE_SECONDS, in percent of a core."""
    before = process_tree_cpu_seconds(chromium.process.pid)
    started = time.monotonic()
    time.sleep(IDLE_SECONDS)
    elapsed = time.monotonic() - started
    return 100 * (process_tree_cpu_seconds(chromium.process.pid) - before) / elapsed


def metric(chromium, name):
    for entry in chromium.call("Performance.getMetrics")["metrics"]:
        if entry["name"] == name:
            return entry["value"]
    raise browser.Failure("no metric " + name)


if __name__ == "__main__":
    sys.exit(main())
