#!/usr/bin/env python3
"""Prints the size of the page's program, raw and compressed, beside its goal. Measured, not
asserted: CI prints it after the browser build.

Usage: page_size.py WEB_FOLDER"""

import gzip
import os
import shutil
import subprocess
import sys

GOAL_BYTES = 350000  # pixboard.wasm, raw


def compressed_sizes(data):
    """gzip -9, and brotli when its program is installed."""
    sizes = {"gzip -9": len(gzip.compress(data, 9))}
    if shutil.which("brotli"):
        sizes["brotli"] = len(subprocess.run(["brotli", "-c"], input=data, check=True,
                                             capture_output=True).stdout)
    return sizes


def describe(folder):
    lines = []
    for name in ("pixboard.wasm", "pixboard.js"):
        with open(os.path.join(folder, name), "rb") as file:
            data = file.read()
        packed = ", ".join("%d %s" % (size, how) for how, size in compressed_sizes(data).items())
        line = "%s: %d bytes (%s)" % (name, len(data), packed)
        if name.endswith(".wasm"):
            line += "; goal %d raw: %s" % (GOAL_BYTES, "met" if len(data) <= GOAL_BYTES
                                             else "NOT met")
        lines.append(line)
    return lines


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__)
        sys.exit(2)
    print("\n".join(describe(sys.argv[1])))
