#!/usr/bin/env python3
"""Measures the browser build in headless Chromium: the size of the wasm (raw and compressed),
the first frame after a cold load, key to changed canvas, and the idle CPU of the page over 10 s.
With HELLO_FOLDER (cmake --build build-web --target pixboard_web_hello), the cold loads alternate
between the page and a canvas hello page built with the same flags, and the ratio is printed;
further page folders (another build of the page, say main's) take their turns in the same loop.
Prints one line per figure (medians); the figures and their goals are in BENCHMARKS.md.

Usage: web_measurements.py WEB_FOLDER [HELLO_FOLDER [OTHER_WEB_FOLDER...]]"""

import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import browser  # noqa: E402
import page_size  # noqa: E402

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
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    folder = sys.argv[1]
    print("\n".join(page_size.describe(folder)))

    measure_transfer(folder)
    chromium = browser.Browser()
    server = browser.Server(folder)
    hello = browser.Server(sys.argv[2]) if len(sys.argv) >= 3 else None
    others = [(name, browser.Server(name)) for name in sys.argv[3:]]
    try:
        # Cold loads: a fresh tab each time, nothing cached (the server forbids it, and the
        # page's service worker is passed by); the page and the hello page in turn, so that
        # both see the same load of the machine.
        first_frames, hello_frames = [], []
        other_frames = [[] for _ in others]
        for _ in range(LOADS):
            first_frames.append(first_frame(chromium, server.url))
            if hello:
                hello_frames.append(first_frame(chromium, hello.url))
            for frames, (_, other) in zip(other_frames, others):
                frames.append(first_frame(chromium, other.url))
        print("first frame after a cold load: median %.1f ms, worst %.1f ms (%d loads)" %
              (statistics.median(first_frames), max(first_frames), LOADS))
        if hello:
            print("the hello page's first frame: median %.1f ms, worst %.1f ms; the page's is "
                  "%.2f times that" % (statistics.median(hello_frames), max(hello_frames),
                                       statistics.median(first_frames) /
                                       statistics.median(hello_frames)))
        for frames, (name, _) in zip(other_frames, others):
            print("%s's first frame: median %.1f ms, worst %.1f ms; %.2f times the hello page's" %
                  (name, statistics.median(frames), max(frames),
                   statistics.median(frames) / statistics.median(hello_frames)))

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
        if hello:
            hello.close()
        for _, other in others:
            other.close()
    return 0


def first_frame(chromium, url):
    """Milliseconds from navigation to the first frame of the page at url, in a fresh tab."""
    chromium.open_page("about:blank")
    chromium.call("Network.setBypassServiceWorker", bypass=True)
    chromium.navigate(url)
    milliseconds = chromium.wait_for("the first frame", READY + " && "
                                     "Module.pixboardStats.firstFrameMs")
    chromium.call("Target.closeTarget", targetId=chromium.target)
    return milliseconds


def measure_transfer(folder):
    """The bytes the server sends for a first visit (the page and its service worker's copy of
    it, until the worker keeps the page) and for a visit after it, from a server that lets the
    browser cache and revalidate as an ordinary one does."""
    chromium = browser.Browser()
    server = browser.Server(folder, cacheable=True)
    try:
        chromium.open_page(server.url)
        chromium.wait_for("the first frame", READY)
        chromium.wait_for("the page kept", "!!navigator.serviceWorker.controller")
        first = server.bytes_sent
        chromium.call("Target.closeTarget", targetId=chromium.target)
        chromium.open_page(server.url)
        chromium.wait_for("the first frame", READY)
        time.sleep(3)  # the worker's check for a new build
        print("transfer: first visit %d bytes; a visit after it %d bytes" %
              (first, server.bytes_sent - first))
    finally:
        chromium.close()
        server.close()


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
