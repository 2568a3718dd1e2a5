#!/usr/bin/env python3
"""A sprite sheet and its frame list loaded by a real game framework: Phaser's atlas loader and
its Canvas renderer, in headless Chromium, draw every frame of a sheet of five drawings in four
columns side by side; the drawn pixels must equal those of each drawing exported alone. The sheet
is transparent and scaled, so colour 0, the scale and both rows are seen by the framework.

Usage: sheet_consumer_test.py PIXBOARD_CONVERT WORK_FOLDER
WORK_FOLDER keeps the framework between runs (npm ci from the pinned lockfile beside this file).
Exits 77 (a skip) when node, npm or Chromium is missing or the framework cannot be installed."""

import json
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "web"))
import browser  # noqa: E402
from browser import Failure  # noqa: E402

SKIP = 77
DRAWINGS = 5
COLUMNS = 4
SCALE = 2
FRAME_WIDTH, FRAME_HEIGHT = 42 * SCALE, 30 * SCALE
PACKAGE = os.path.join(HERE, "consumer")


def framework(work):
    """The framework's script, installed into the work folder from the lockfile when it is not
    there yet; npm checks every package against the lockfile's integrity hashes."""
    with open(os.path.join(PACKAGE, "package.json")) as file:
        version = json.load(file)["dependencies"]["phaser"]
    installed = os.path.join(work, "node_modules", "phaser", "package.json")
    if os.path.exists(installed):
        with open(installed) as file:
            if json.load(file)["version"] == version:
                return os.path.join(work, "node_modules", "phaser", "dist", "phaser.min.js")
    os.makedirs(work, exist_ok=True)
    for name in ("package.json", "package-lock.json"):
        shutil.copy(os.path.join(PACKAGE, name), work)
    try:
        result = subprocess.run(["npm", "ci", "--ignore-scripts", "--no-audit", "--no-fund"],
                                cwd=work, capture_output=True, text=True, timeout=240)
    except subprocess.TimeoutExpired:
        print("skipped: npm ci took more than 240 s (no registry?)")
        sys.exit(SKIP)
    if result.returncode != 0:
        print("skipped: npm ci failed:\n" + result.stderr[-2000:])
        sys.exit(SKIP)
    return os.path.join(work, "node_modules", "phaser", "dist", "phaser.min.js")


def write_rgb_png(path, width, height, pixels):
    """An 8-bit RGB PNG of (r, g, b) tuples, row by row."""
    raw = b"".join(b"\0" + bytes(c for pixel in pixels[y * width:(y + 1) * width] for c in pixel)
                   for y in range(height))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body)))

    with open(path, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n" +
                   chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                   chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def convert(executable, *arguments):
    result = subprocess.run([executable] + list(arguments), capture_output=True, text=True)
    if result.returncode != 0:
        raise Failure("pixboard-convert %s: %s" % (" ".join(arguments), result.stderr))


# Frames are drawn apart, a gap between them: the renderer may draw a sprite a pixel wider than
# its frame, as renderers do against seams between tiles, and that pixel is none of the frame's.
GAP = 4

PAGE = """<!doctype html>
<html><body>
<script src="phaser.min.js"></script>
<script>
const frames = %(frames)s, width = %(width)d, height = %(height)d, gap = %(gap)d;
const stride = width + gap;
window.outcome = null;

function canvasOf(count) {
  const canvas = document.createElement("canvas");
  canvas.width = stride * count;
  canvas.height = height + gap;
  return canvas;
}

// The pixels of a canvas as RGBA bytes.
function pixelsOf(canvas) {
  return canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
}

// Each drawing's own export drawn by the browser alone: what the frames must show.
async function expected() {
  const canvas = canvasOf(frames.length);
  const context = canvas.getContext("2d");
  for (let i = 0; i < frames.length; ++i) {
    const image = new Image();
    image.src = "alone" + i + ".png";
    await image.decode();
    context.drawImage(image, i * stride, 0);
  }
  return pixelsOf(canvas);
}

// The first pixel of a frame where the two differ, as [x, y, drawn, wanted], or null.
function firstDifference(drawn, wanted) {
  const rowBytes = stride * frames.length * 4;
  for (let y = 0; y < height; ++y) {
    for (let i = 0; i < frames.length; ++i) {
      for (let x = i * stride; x < i * stride + width; ++x) {
        const at = y * rowBytes + x * 4;
        for (let byte = 0; byte < 4; ++byte) {
          if (drawn[at + byte] !== wanted[at + byte]) {
            return [x, y, Array.from(drawn.slice(at, at + 4)), Array.from(wanted.slice(at, at + 4))];
          }
        }
      }
    }
  }
  return null;
}

new Phaser.Game({
  type: Phaser.CANVAS, canvas: canvasOf(frames.length), transparent: true, pixelArt: true,
  width: stride * frames.length, height: height + gap, banner: false, audio: { noAudio: true },
  scene: {
    preload() { this.load.atlas("sheet", "sheet.png", "sheet.json"); },
    create() {
      const texture = this.textures.get("sheet");
      const missing = frames.filter(name => !texture.has(name));
      frames.forEach((name, i) => this.add.image(i * stride, 0, "sheet", name).setOrigin(0, 0));
      this.game.events.once("postrender", async () => {
        const wanted = await expected();
        const drawn = pixelsOf(this.game.canvas);
        let transparent = 0;
        for (let i = 3; i < wanted.length; i += 4) transparent += wanted[i] === 0 ? 1 : 0;
        window.outcome = { missing, difference: firstDifference(drawn, wanted),
                           transparent: transparent - (wanted.length / 4 - frames.length * width * height) };
      });
    },
  },
});
</script>
</body></html>
"""


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    executable, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    missing = [name for name in ("node", "npm") if shutil.which(name) is None]
    try:
        browser.find_chromium()
    except Failure:
        missing.append("chromium")
    if missing:
        print("skipped: %s not installed" % ", ".join(missing))
        return SKIP
    script = framework(work)

    folder = tempfile.mkdtemp(prefix="pixboard-sheet-")
    try:
        random.seed(21)
        names = []
        for i in range(DRAWINGS):
            # Any colours: the import takes the nearest of the 16, and colour 0 shows often.
            pixels = [random.choice([(0, 0, 0), (255, 255, 255)]) if random.random() < 0.3 else
                      tuple(random.randrange(256) for _ in range(3)) for _ in range(42 * 30)]
            write_rgb_png(os.path.join(folder, "in%d.png" % i), 42, 30, pixels)
            names.append("D%d.DRW" % i)
            convert(executable, os.path.join(folder, "in%d.png" % i),
                    os.path.join(folder, names[-1]))
            convert(executable, os.path.join(folder, names[-1]),
                    os.path.join(folder, "alone%d.png" % i), "--scale", str(SCALE),
                    "--transparent")
        convert(executable, "--sheet", os.path.join(folder, "sheet.png"), "--data",
                os.path.join(folder, "sheet.json"), "--columns", str(COLUMNS), "--scale",
                str(SCALE), "--transparent", *[os.path.join(folder, name) for name in names])
        shutil.copy(script, os.path.join(folder, "phaser.min.js"))
        with open(os.path.join(folder, "index.html"), "w") as file:
            file.write(PAGE % {"frames": json.dumps(names), "width": FRAME_WIDTH,
                               "height": FRAME_HEIGHT, "gap": GAP})

        server = browser.Server(folder)
        chromium = browser.Browser()
        try:
            chromium.open_page(server.url + "index.html")
            outcome = chromium.wait_for("Phaser to draw the frames", "window.outcome")
        finally:
            chromium.close()
            server.close()
        if outcome["missing"]:
            raise Failure("frames the framework did not find: %s" % outcome["missing"])
        if outcome["difference"]:
            x, y, drawn, wanted = outcome["difference"]
            raise Failure("frame %d's pixel (%d, %d) is drawn %s, the drawing's own export %s" %
                          (x // (FRAME_WIDTH + GAP), x % (FRAME_WIDTH + GAP), y, drawn, wanted))
        if outcome["transparent"] == 0:
            raise Failure("no pixel is transparent: colour 0 was not seen")
        print("ok: Phaser draws each of the %d frames (%d pixels transparent) as the drawing's "
              "own export" % (DRAWINGS, outcome["transparent"]))
        return 0
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as failure:
        print("FAILED: %s" % failure)
        sys.exit(1)
