#!/usr/bin/env python3
"""Sizes of the converter's PNG exports beside optipng -o7 and zopflipng on ten pictures, and of a
timelapse GIF beside gifsicle -O3 of the same file. Measured, not asserted.

usage: export_sizes.py CONVERT_BINARY [TIMELAPSE.gif]
"""
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

PALETTE = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
           0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]
WIDTH, HEIGHT = 42, 30


def rgb_png(pixels):
    """An 8-bit RGB PNG of a 42x30 picture of colour numbers."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    rows = b"".join(b"\0" + b"".join(PALETTE[c].to_bytes(3, "big") for c in row)
                    for row in pixels)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0,
                                                              0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def picture(colour_at):
    return [[colour_at(x, y) for x in range(WIDTH)] for y in range(HEIGHT)]


def pictures():
    noise = random.Random(24)
    smiley = {(x, y) for x in range(WIDTH) for y in range(HEIGHT)
              if abs(((x - 21) ** 2 + (y - 15) ** 2) ** 0.5 - 12) < 1}
    smiley |= {(16, 11), (26, 11), (16, 12), (26, 12)}
    smiley |= {(x, 20) for x in range(16, 27)}

    def house(x, y):
        if y > 24:
            return 2
        if 10 <= x <= 31 and 12 <= y <= 24:
            return 6 if 18 <= x <= 22 and y >= 18 else 4
        if y < 12 and abs(x - 21) <= y - 1 and y >= 2:
            return 12
        return 9
    return {
        "blank": picture(lambda x, y: 0),
        "one-pixel": picture(lambda x, y: 15 if (x, y) == (20, 14) else 0),
        "smiley": picture(lambda x, y: 14 if (x, y) in smiley else 0),
        "house": picture(house),
        "stripes": picture(lambda x, y: (y // 3) % 16),
        "columns": picture(lambda x, y: 1 if x % 4 < 2 else 11),
        "checkerboard": picture(lambda x, y: 15 * ((x // 3 + y // 3) % 2)),
        "gradient": picture(lambda x, y: (x * 16 // WIDTH + y // 10) % 16),
        "noise-2": picture(lambda x, y: noise.choice((0, 10))),
        "noise-16": picture(lambda x, y: noise.randrange(16)),
    }


def run(*command):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def main():
    convert = os.path.abspath(sys.argv[1])
    folder = tempfile.mkdtemp()
    totals = [0, 0, 0]
    print("| picture | pixboard-convert | optipng -o7 | zopflipng | ratio to optipng |")
    print("|---|---|---|---|---|")
    try:
        for name, pixels in pictures().items():
            source = os.path.join(folder, name + "-in.png")
            with open(source, "wb") as out:
                out.write(rgb_png(pixels))
            drawing = os.path.join(folder, name.upper()[:8] + ".DRW")
            exported = os.path.join(folder, name + ".png")
            run(convert, source, drawing)
            run(convert, drawing, exported)
            optimised = os.path.join(folder, name + "-optipng.png")
            shutil.copy(exported, optimised)
            run("optipng", "-quiet", "-o7", optimised)
            zopfli = os.path.join(folder, name + "-zopfli.png")
            run("zopflipng", "-y", "-m", exported, zopfli)
            sizes = [os.path.getsize(p) for p in (exported, optimised, zopfli)]
            totals = [t + s for t, s in zip(totals, sizes)]
            print(f"| {name} | {sizes[0]} | {sizes[1]} | {sizes[2]} | {sizes[0] / sizes[1]:.3f} |")
        print(f"| all ten | {totals[0]} | {totals[1]} | {totals[2]} | "
              f"{totals[0] / totals[1]:.3f} |")
        if len(sys.argv) > 2:
            gif = sys.argv[2]
            optimised = os.path.join(folder, "optimised.gif")
            run("gifsicle", "-O3", gif, "-o", optimised)
            ours, theirs = os.path.getsize(gif), os.path.getsize(optimised)
            print(f"\ntimelapse GIF {ours} B; gifsicle -O3 {theirs} B; ratio {ours / theirs:.4f}")
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
