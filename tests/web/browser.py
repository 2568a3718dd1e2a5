"""Headless Chromium driven over its DevTools pipe, a static file server for the page and a PNG
reader: what the browser test and the browser measurements share. Standard library only."""

import base64
import functools
import http.server
import json
import os
import select
import shutil
import subprocess
import tempfile
import threading
import time
import zlib

WAIT_SECONDS = 30  # generous: a loaded CI machine may be slow to start the browser


class Failure(Exception):
    pass


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    raise Failure("no chromium found (tools/setup --web installs it)")


class Server:
    """Serves one folder on 127.0.0.1 at a free port, from a thread; while refusing is set it
    answers every request with 503, as a server that is gone."""

    def __init__(self, folder, cacheable=False):
        self.refusing = False
        # Without cacheable, nothing is kept in the browser's HTTP cache; with it, the browser
        # may keep files and ask again whether they changed, as with an ordinary server.
        self.cacheable = cacheable
        self.bytes_sent = 0  # headers and bodies, all requests
        self.lock = threading.Lock()
        handler = functools.partial(_QuietHandler, directory=folder, server_state=self)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class _CountingWriter:
    """The handler's output, counted into the server's bytes_sent."""

    def __init__(self, output, state):
        self.output, self.state = output, state

    def write(self, data):
        with self.state.lock:
            self.state.bytes_sent += len(data)
        return self.output.write(data)

    def __getattr__(self, name):
        return getattr(self.output, name)


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".webmanifest": "application/manifest+json"}

    def __init__(self, *arguments, server_state, **options):
        self.server_state = server_state
        super().__init__(*arguments, **options)

    def send_head(self):
        if self.server_state.refusing:
            self.send_error(503)
            return None
        return super().send_head()

    def setup(self):
        super().setup()
        self.wfile = _CountingWriter(self.wfile, self.server_state)

    def end_headers(self):
        if not self.server_state.cacheable:
            self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, *arguments):
        pass


class Browser:
    """One headless Chromium with a temporary profile, spoken to over --remote-debugging-pipe
    (JSON messages ended by a NUL byte, commands on fd 3, replies and events on fd 4)."""

    def __init__(self, download_folder=None):
        self.profile = tempfile.mkdtemp(prefix="pixboard-chromium-")
        command_read, self._command_write = os.pipe()
        self._reply_read, reply_write = os.pipe()
        arguments = [find_chromium(), "--headless", "--disable-gpu", "--disable-quic",
                     "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync",
                     "--remote-debugging-pipe", "--user-data-dir=" + self.profile,
                     "about:blank"]
        if os.geteuid() == 0:
            arguments.append("--no-sandbox")

        def connect_pipe():
            # Copies first: a pipe may itself be fd 3 or 4, and dup2 onto itself would leave it
            # closed on exec.
            read_copy, write_copy = os.dup(command_read), os.dup(reply_write)
            os.dup2(read_copy, 3)
            os.dup2(write_copy, 4)

        self.process = subprocess.Popen(arguments, preexec_fn=connect_pipe, close_fds=False,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(command_read)
        os.close(reply_write)
        self._buffer = b""
        self._next_id = 0
        self.events = []
        self.session = self.target = None
        if download_folder:
            self.call("Browser.setDownloadBehavior", behavior="allow",
                      downloadPath=download_folder, eventsEnabled=True)

    def close(self):
        try:
            self.call("Browser.close")
        except (Failure, OSError):
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self._command_write)
        os.close(self._reply_read)
        shutil.rmtree(self.profile, ignore_errors=True)

    def _read_message(self, deadline):
        while b"\0" not in self._buffer:
            ready, _, _ = select.select([self._reply_read], [], [],
                                        max(0.0, deadline - time.monotonic()))
            if not ready:
                return None
            chunk = os.read(self._reply_read, 1 << 20)
            if not chunk:
                raise Failure("chromium closed its pipe")
            self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, session=True, **params):
        """Sends a command (to the page's session unless session is False) and returns its
        result; events that arrive meanwhile are kept in self.events."""
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params}
        if session and self.session and not method.startswith(("Browser.", "Target.")):
            message["sessionId"] = self.session
        os.write(self._command_write, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + WAIT_SECONDS
        while True:
            reply = self._read_message(deadline)
            if reply is None:
                raise Failure("no reply to " + method)
            if reply.get("id") == self._next_id:
                if "error" in reply:
                    raise Failure("%s failed: %s" % (method, reply["error"]))
                return reply.get("result", {})
            self.events.append(reply)

    def take_events(self, method):
        """Reads what has arrived and returns (and forgets) the events of one kind."""
        while True:
            message = self._read_message(time.monotonic())
            if message is None:
                break
            self.events.append(message)
        found = [event for event in self.events if event.get("method") == method]
        self.events = [event for event in self.events if event.get("method") != method]
        return found

    def open_page(self, url):
        self.target = self.call("Target.createTarget", url="about:blank")["targetId"]
        self.session = self.call("Target.attachToTarget", targetId=self.target,
                                 flatten=True)["sessionId"]
        self.call("Runtime.enable")
        self.call("Page.enable")
        self.call("Network.enable")
        self.navigate(url)

    def navigate(self, url):
        self.call("Page.navigate", url=url)

    def reload(self, ignore_cache=True):
        """Reloads the page; ignoring the caches also passes by the page's service worker."""
        self.call("Page.reload", ignoreCache=ignore_cache)

    def set_offline(self, offline):
        self.call("Network.emulateNetworkConditions", offline=offline, latency=0,
                  downloadThroughput=-1, uploadThroughput=-1)

    def evaluate(self, expression, await_promise=False):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=await_promise)
        if "exceptionDetails" in result:
            raise Failure("the page's script failed: " + json.dumps(result["exceptionDetails"]))
        return result["result"].get("value")

    def wait_for(self, what, expression, seconds=WAIT_SECONDS):
        """Evaluates expression until it is true-ish; returns its value."""
        deadline = time.monotonic() + seconds
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() > deadline:
                raise Failure("timed out waiting for " + what)
            time.sleep(0.02)

    def press(self, key, code, text="", virtual_key=0, modifiers=0):
        """One key press: keydown (with its text for a printable key) and keyup."""
        down = {"type": "keyDown" if text else "rawKeyDown", "key": key, "code": code,
                "windowsVirtualKeyCode": virtual_key, "modifiers": modifiers}
        if text:
            down["text"] = text
        self.call("Input.dispatchKeyEvent", **down)
        self.call("Input.dispatchKeyEvent", type="keyUp", key=key, code=code,
                  windowsVirtualKeyCode=virtual_key, modifiers=modifiers)

    def emulate_touch_screen(self, width, height):
        """Makes the page's view a touch screen of this many CSS pixels, as a phone's or a
        tablet's."""
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=2, mobile=True)
        self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def centre_of(self, selector):
        """The middle of the element's box, in the view's CSS pixels."""
        return self.evaluate("""(() => {
            const box = document.querySelector(%s).getBoundingClientRect();
            return {x: box.x + box.width / 2, y: box.y + box.height / 2};
        })()""" % json.dumps(selector))

    def touch_start(self, selector):
        self.call("Input.dispatchTouchEvent", type="touchStart",
                  touchPoints=[self.centre_of(selector)])

    def touch_end(self):
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def tap(self, selector):
        """One finger on the element and off again."""
        self.touch_start(selector)
        self.touch_end()

    def upload(self, selector, path):
        """Puts a file into a file input, as choosing it does."""
        root = self.call("DOM.getDocument")["root"]["nodeId"]
        node = self.call("DOM.querySelector", nodeId=root, selector=selector)["nodeId"]
        self.call("DOM.setFileInputFiles", nodeId=node, files=[os.path.abspath(path)])

    def canvas_rgb(self):
        """The canvas's 640x350 pixels as RGB bytes."""
        encoded = self.evaluate("""(() => {
            const canvas = document.getElementById("screen");
            const rgba = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
            let text = "";
            for (let i = 0; i < rgba.length; i += 0x8000) {
              text += String.fromCharCode.apply(null, rgba.subarray(i, i + 0x8000));
            }
            return btoa(text);
        })()""")
        rgba = base64.b64decode(encoded)
        rgb = bytearray(len(rgba) // 4 * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = rgba[0::4], rgba[1::4], rgba[2::4]
        return bytes(rgb)


# Key names of the key script and how the browser names and numbers them.
NAMED_KEYS = {
    "Up": ("ArrowUp", "ArrowUp", 38), "Down": ("ArrowDown", "ArrowDown", 40),
    "Left": ("ArrowLeft", "ArrowLeft", 37), "Right": ("ArrowRight", "ArrowRight", 39),
    "Home": ("Home", "Home", 36), "End": ("End", "End", 35),
    "PgUp": ("PageUp", "PageUp", 33), "PgDn": ("PageDown", "PageDown", 34),
    "Enter": ("Enter", "Enter", 13), "Esc": ("Escape", "Escape", 27),
    "BS": ("Backspace", "Backspace", 8), "Tab": ("Tab", "Tab", 9),
}


def press_script_key(browser, name):
    """Types one key of a key script: a printable character or a <Name>."""
    if name.startswith("<"):
        key, code, virtual_key = NAMED_KEYS[name[1:-1]]
        text = "\r" if key == "Enter" else ""
        browser.press(key, code, text, virtual_key)
    elif name == " ":
        browser.press(" ", "Space", " ", 32)
    elif name.isalpha():
        browser.press(name, "Key" + name.upper(), name, ord(name.upper()))
    elif name.isdigit():
        browser.press(name, "Digit" + name, name, ord(name))
    else:
        browser.press(name, "", name, 0)


def read_png_rgb(path):
    """The pixels of an 8-bit RGB or RGBA PNG as (width, height, RGB bytes)."""
    with open(path, "rb") as file:
        data = file.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure(path + " is no PNG")
    position, chunks, width, height, channels = 8, b"", 0, 0, 3
    while position < len(data):
        length = int.from_bytes(data[position:position + 4], "big")
        kind = data[position + 4:position + 8]
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            width, height = int.from_bytes(body[0:4], "big"), int.from_bytes(body[4:8], "big")
            if body[8] != 8 or body[9] not in (2, 6) or body[12] != 0:
                raise Failure(path + " is not 8-bit RGB or RGBA without interlacing")
            channels = 3 if body[9] == 2 else 4
        elif kind == b"IDAT":
            chunks += body
        position += 12 + length
    raw = zlib.decompress(chunks)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride if kind else 0):
            left = row[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + left) & 255
            elif kind == 2:
                row[i] = (row[i] + up) & 255
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 255
            elif kind == 4:
                estimate = left + up - corner
                pa, pb, pc = abs(estimate - left), abs(estimate - up), abs(estimate - corner)
                row[i] = (row[i] + (left if pa <= pb and pa <= pc else up if pb <= pc
                                    else corner)) & 255
        rows.append(bytes(row))
        previous = row
    pixels = b"".join(rows)
    if channels == 4:
        rgb = bytearray(width * height * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = pixels[0::4], pixels[1::4], pixels[2::4]
        pixels = bytes(rgb)
    return width, height, pixels


def write_png_rgb(path, width, height, rgb):
    """Writes RGB bytes as an 8-bit RGB PNG, rows unfiltered."""
    def chunk(kind, body):
        return (len(body).to_bytes(4, "big") + kind + body +
                zlib.crc32(kind + body).to_bytes(4, "big"))
    rows = b"".join(b"\0" + rgb[y * width * 3:(y + 1) * width * 3] for y in range(height))
    header = width.to_bytes(4, "big") + height.to_bytes(4, "big") + bytes([8, 2, 0, 0, 0])
    with open(path, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                   chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
