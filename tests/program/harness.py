"""The program test's harness: orvena_viza run as a person uses it, one feature per scenario.

Each scenario runs in a world of its own: an X server (Xvfb, on a display number of its own)
with a window manager (openbox), a temporary HOME with XDG and runtime folders, a session
bus with an unlocked keyring (the credential store), a browser stand-in that follows the sign-in
page's redirects, the services stand-in on a loopback port of its own and, where asked, a sound
server without devices. The program runs from a program folder prepared as `./dev run` prepares
it (tools/run/run_program.py). Pictures come from the X server by window id, never from the
program itself. Nothing is shared between scenarios, so CTest runs them side by side.

Writing a scenario
------------------
A scenario is a file `scenario_<feature>.py` in this folder; CMake makes every such file a CTest
test `program.<feature>` (labels `program` and `xvfb`, so `./dev test` and CI run it). It holds
one function that takes the harness, and hands it to `harness.run`:

    import harness

    def scenario(h: harness.Harness):
        h.demo_character()                        # a home prepared before the first start
        h.setting("screenshotTimer", "3")         # settings.ini, as a user edits it
        h.without_tips()                          # the first window's tips stay away
        h.start_signed_in()                       # start, sign in, the main window with its model
        with h.step("the scene window opens from the scene button"):
            h.press(h.quick_button(0))            # a place of the main window
            scenes = h.window("(シーン設定|Scene settings)")  # waits, fails naming the step
            ...
        h.expect(h.stop() == 0, "the program did not end with 0")

    harness.run(scenario)                         # options: sound=True, services=False, ...

Scenarios run in English (language="en", the locale a user's desktop sets) and look for windows
by their English or Japanese title; the stored pictures are the English screens. A scenario
that checks the Japanese interface passes language="ja". Run one by hand with
`ctest --test-dir build -R program.<feature> --output-on-failure`; VIZA_KEEP_WORK=1 keeps its
work folder (pictures, logs, the home) for a look afterwards.

Rules that keep scenarios reliable on a loaded machine:
- Wait for a condition (`h.wait_for`, `h.window`, `h.in_log`, `h.settle`), never for a fixed
  time where something can be awaited; waits are generous and their failure names what was
  awaited. `h.step(...)` names the step a failure belongs to.
- Compare pictures with `h.differing` (pixels that differ by more than a few per cent: the
  character blinks and breathes) against `h.SAME`, and with the stored pictures in `pictures/`
  through `h.matches_stored` (VIZA_STORE_PICTURES=1 stores a run's pictures instead; look at
  them before committing). The harness reads and measures pictures itself, giving the numbers
  ImageMagick's commands gave when the thresholds were set; `h.magick` is for what it has no
  function for.
- Move windows you do not photograph away from the stage (`h.move`), and close windows as a
  window manager asks them to (`h.close`), so the program goes through its own closing.
- A failure prints the program's log, its output and the crash log, and keeps the scenario's
  pictures under the build tree (tests/program/failures/<feature>/).
- Keep a scenario to a few minutes; a new feature gets a scenario of its own, a new screen of a
  feature a step in its scenario.
"""
import argparse
import contextlib
import ctypes
import fnmatch
import os
import random
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import traceback
import zlib
from pathlib import Path

import numpy

# The source tree stays as it is: no compiled files beside the scripts.
sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "run"))
import run_program  # noqa: E402  (the program folder and services keys `./dev run` uses)

PICTURES = Path(__file__).resolve().parent / "pictures"
# The software rasteriser makes one thread per core for each program unless told otherwise;
# scenarios run side by side, so each of their programs gets one (as `./dev test` gives them).
os.environ.setdefault("LP_NUM_THREADS", "1")


class Failure(Exception):
    """A check that did not hold; its message says what the user would have seen."""


# --- The X server, spoken to directly where no tool does what a window manager does ---------

class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


class _WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class _Image(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
                ("obdata", ctypes.c_void_p), ("functions", ctypes.c_void_p * 6)]


class _X:
    def __init__(self):
        x = ctypes.cdll.LoadLibrary("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                         ctypes.c_long, ctypes.c_int, ctypes.c_ulong,
                                         ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
                                         ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                         ctypes.POINTER(ctypes.c_void_p)]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_WindowAttributes)]
        x.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                            ctypes.c_int, ctypes.POINTER(ctypes.c_int),
                                            ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong)]
        x.XGetImage.restype = ctypes.POINTER(_Image)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XDestroyImage.argtypes = [ctypes.POINTER(_Image)]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x.XGetTransientForHint.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong)]
        # Xlib's own handler ends the process on any error: a window that closes between being
        # found and being sent its message (BadWindow) would end the whole scenario, which then
        # reports nothing. The caller looks at the window's state afterwards anyway.
        handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
        self._ignore_errors = handler(lambda display, event: 0)
        x.XSetErrorHandler.restype = ctypes.c_void_p
        x.XSetErrorHandler.argtypes = [handler]
        x.XSetErrorHandler(self._ignore_errors)
        self.x = x

    @contextlib.contextmanager
    def display(self):
        display = self.x.XOpenDisplay(None)
        if not display:
            raise Failure("the X server cannot be reached")
        try:
            yield display
        finally:
            self.x.XCloseDisplay(display)

    def reachable(self) -> bool:
        display = self.x.XOpenDisplay(None)
        if display:
            self.x.XCloseDisplay(display)
        return bool(display)

    def _root_longs(self, name: bytes, most: int):
        """The first MOST entries of the root window's property NAME of format 32 (window lists
        and such); none where it is not set."""
        with self.display() as d:
            atom = self.x.XInternAtom(d, name, 0)
            kind, size = ctypes.c_ulong(), ctypes.c_int()
            count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
            status = self.x.XGetWindowProperty(d, self.x.XDefaultRootWindow(d), atom, 0, most, 0, 0,
                                               ctypes.byref(kind), ctypes.byref(size), ctypes.byref(count),
                                               ctypes.byref(after), ctypes.byref(data))
            try:
                if status != 0 or not data or size.value != 32:
                    return []
                # Format 32 comes as one long per entry.
                return list(ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[:count.value])
            finally:
                if data:
                    self.x.XFree(data)

    def has_window_manager(self) -> bool:
        return bool(self._root_longs(b"_NET_SUPPORTING_WM_CHECK", 1))

    def stacking(self):
        """The managed windows from the bottom of the stack to its top, as the window manager
        tells them (_NET_CLIENT_LIST_STACKING)."""
        return self._root_longs(b"_NET_CLIENT_LIST_STACKING", 4096)

    def transient_for(self, window: int):
        """The window that WINDOW belongs to (WM_TRANSIENT_FOR), which the window manager keeps
        it above; None for a window of its own."""
        with self.display() as d:
            owner = ctypes.c_ulong()
            if not self.x.XGetTransientForHint(d, window, ctypes.byref(owner)) or not owner.value:
                return None
            return owner.value

    def ask_to_close(self, window: int) -> None:
        """WM_DELETE_WINDOW, as a window manager's close button sends it."""
        with self.display() as d:
            event = _Event()
            event.xclient.type = 33  # ClientMessage
            event.xclient.window = window
            event.xclient.message_type = self.x.XInternAtom(d, b"WM_PROTOCOLS", 0)
            event.xclient.format = 32
            event.xclient.data[0] = self.x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
            self.x.XSendEvent(d, window, 0, 0, ctypes.byref(event))
            self.x.XFlush(d)

    def window_pixels(self, window: int):
        """The window as the X server shows it, cut to the screen as `import -window` cuts it:
        RGB pixels (height x width x 3), or None for a window that is gone or not viewable.
        A window of another depth than 24 or a pixel format other than 8 bits a colour gives
        "unknown": what a grabber makes of those has not been compared."""
        with self.display() as d:
            attributes = _WindowAttributes()
            if not self.x.XGetWindowAttributes(d, window, ctypes.byref(attributes)) or attributes.map_state != 2:
                return None  # gone (BadWindow), or not IsViewable
            if attributes.depth != 24:
                return "unknown"
            screen = _WindowAttributes()
            x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
            if not self.x.XGetWindowAttributes(d, attributes.root, ctypes.byref(screen)) or \
                    not self.x.XTranslateCoordinates(d, window, attributes.root, 0, 0, ctypes.byref(x),
                                                     ctypes.byref(y), ctypes.byref(child)):
                return None
            # Only what lies on the screen can be read: a window partly off it gives its part on it.
            left, top = max(x.value, 0), max(y.value, 0)
            right = min(x.value + attributes.width, screen.width)
            bottom = min(y.value + attributes.height, screen.height)
            if right <= left or bottom <= top:
                return None
            image = self.x.XGetImage(d, window, left - x.value, top - y.value, right - left, bottom - top,
                                     0xFFFFFFFF, 2)  # AllPlanes, ZPixmap
            if not image:
                return None  # unmapped meanwhile (BadMatch): the handler ignored the error
            try:
                i = image.contents
                masks = (i.red_mask, i.green_mask, i.blue_mask)
                shifts = [(m & -m).bit_length() - 1 for m in masks]
                if i.bits_per_pixel != 32 or any(m >> s != 0xFF for m, s in zip(masks, shifts)):
                    return "unknown"
                data = ctypes.string_at(i.data, i.bytes_per_line * i.height)
                words = numpy.frombuffer(data, "<u4" if i.byte_order == 0 else ">u4")
                words = words.reshape(i.height, i.bytes_per_line // 4)[:, :i.width]
                pixels = numpy.empty((i.height, i.width, 3), numpy.uint8)
                for channel, shift in enumerate(shifts):
                    pixels[:, :, channel] = words >> shift
                return pixels
            finally:
                self.x.XDestroyImage(image)

    @contextlib.contextmanager
    def reader(self, window: int, box):
        """Reads the part BOX (x, y, width, height) of WINDOW again and again over one connection,
        for pictures taken many times a second: gives a function that returns the RGB pixels
        (or None once the window is gone) with the monotonic times before and after the X server
        was asked, between which it read them. The window must stay where it is meanwhile."""
        with self.display() as d:
            attributes, screen = _WindowAttributes(), _WindowAttributes()
            x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
            if not self.x.XGetWindowAttributes(d, window, ctypes.byref(attributes)) or \
                    not self.x.XGetWindowAttributes(d, attributes.root, ctypes.byref(screen)) or \
                    not self.x.XTranslateCoordinates(d, window, attributes.root, 0, 0, ctypes.byref(x),
                                                     ctypes.byref(y), ctypes.byref(child)):
                raise Failure("the window to read is gone")
            left, top = max(0, x.value + box[0]), max(0, y.value + box[1])
            right = min(screen.width, x.value + min(box[0] + box[2], attributes.width))
            bottom = min(screen.height, y.value + min(box[1] + box[3], attributes.height))
            if right <= left or bottom <= top:
                raise Failure("the part of the window to read is not on the screen")

            def read():
                before = time.monotonic()
                image = self.x.XGetImage(d, window, left - x.value, top - y.value, right - left, bottom - top,
                                         0xFFFFFFFF, 2)  # AllPlanes, ZPixmap
                after = time.monotonic()
                if not image:
                    return None, before, after
                try:
                    i = image.contents
                    if i.bits_per_pixel != 32:
                        raise Failure("the window's pixels are not 32 bits each")
                    data = ctypes.string_at(i.data, i.bytes_per_line * i.height)
                    words = numpy.frombuffer(data, "<u4" if i.byte_order == 0 else ">u4")
                    words = words.reshape(i.height, i.bytes_per_line // 4)[:, :i.width]
                    pixels = numpy.empty((i.height, i.width, 3), numpy.uint8)
                    for channel, mask in enumerate((i.red_mask, i.green_mask, i.blue_mask)):
                        pixels[:, :, channel] = words >> ((mask & -mask).bit_length() - 1)
                    return pixels, before, after
                finally:
                    self.x.XDestroyImage(image)
            yield read


# --- Pictures, computed in this process as ImageMagick 6 (Q16) computes them -----------------
# The scenarios' thresholds were tuned against ImageMagick's numbers; its processes (a grab, a
# compare, a crop) took a quarter of a scenario's CPU, mostly decoding the same PNG again.

_PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
_QUANTUM = 257.0  # an 8-bit value's step in ImageMagick's 16-bit units


def _fuzz(per_cent) -> float:
    """ImageMagick's fuzz in its 16-bit units: the per cent of 65536 (not 65535), and never
    below sqrt(1/2), so that fuzz 0 still tells apart colours one step apart."""
    return max(float(per_cent) * 65536.0 / 100.0, 0.5 ** 0.5)


def _png_chunk(kind: bytes, data: bytes) -> bytes:
    return len(data).to_bytes(4, "big") + kind + data + zlib.crc32(kind + data).to_bytes(4, "big")


def _png(pixels) -> bytes:
    """An 8-bit PNG of PIXELS (height x width x 1, 3 or 4): rows unfiltered and the quickest
    compression, since a scenario writes hundreds of pictures and most are read back at once."""
    height, width, channels = pixels.shape
    rows = numpy.zeros((height, width * channels + 1), numpy.uint8)  # each row's filter byte: None
    rows[:, 1:] = pixels.reshape(height, width * channels)
    header = width.to_bytes(4, "big") + height.to_bytes(4, "big") + bytes([8, {1: 0, 3: 2, 4: 6}[channels], 0, 0, 0])
    return (_PNG_SIGNATURE + _png_chunk(b"IHDR", header) + _png_chunk(b"IDAT", zlib.compress(rows.tobytes(), 1))
            + _png_chunk(b"IEND", b""))


def _png_size(path: Path):
    with open(path, "rb") as file:
        head = file.read(24)
    if head[:8] != _PNG_SIGNATURE or head[12:16] != b"IHDR":
        return None
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def _opaque(pixels):
    """RGB where no pixel is translucent: ImageMagick gives an opaque alpha channel the same
    numbers as none, and the picture functions then need only the colours."""
    if pixels.shape[2] == 4 and (pixels[:, :, 3] == 255).all():
        return pixels[:, :, :3]
    return pixels


def _decode_png(data: bytes):
    """The pixels of a PNG (height x width x 3, or 4 with translucent ones) whose rows are
    unfiltered or filtered by Sub or Up, as this harness and many writers give them; None for
    anything else (Average or Paeth rows, 16 bits, interlacing), which ImageMagick reads."""
    if data[:8] != _PNG_SIGNATURE:
        return None
    chunks, parts, at = {}, [], 8
    while at + 8 <= len(data):
        size, kind = int.from_bytes(data[at:at + 4], "big"), data[at + 4:at + 8]
        if kind == b"IDAT":
            parts.append(data[at + 8:at + 8 + size])
        elif kind == b"IEND":
            break
        else:
            chunks.setdefault(kind, data[at + 8:at + 8 + size])
        at += 12 + size
    header = chunks.get(b"IHDR", b"")
    if len(header) != 13:
        return None
    width, height = int.from_bytes(header[0:4], "big"), int.from_bytes(header[4:8], "big")
    depth, kind, interlace = header[8], header[9], header[12]
    samples = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}.get(kind)
    if samples is None or interlace != 0 or depth not in (1, 2, 4, 8) or (depth < 8 and kind not in (0, 3)):
        return None
    stride = (width * samples * depth + 7) // 8
    step = max(samples * depth // 8, 1)  # the bytes of a pixel: Sub adds the byte this far before
    try:
        raw = numpy.frombuffer(zlib.decompress(b"".join(parts)), numpy.uint8)
    except zlib.error:
        return None
    if width == 0 or height == 0 or raw.size < height * (stride + 1):
        return None
    raw = raw[:height * (stride + 1)].reshape(height, stride + 1)
    filters, rows = raw[:, 0], raw[:, 1:]
    if filters.any():
        if (filters > 2).any():
            return None  # Average and Paeth go pixel by pixel along a row
        rows = rows.copy()
        for y in numpy.flatnonzero(filters):
            if filters[y] == 1:
                rows[y] = numpy.cumsum(rows[y].reshape(-1, step), axis=0, dtype=numpy.uint8).reshape(-1)
            elif y > 0:
                rows[y] += rows[y - 1]
    if depth < 8:
        bits = numpy.unpackbits(rows, axis=1)[:, :width * depth].reshape(height, width, depth)
        values = (bits * (1 << numpy.arange(depth - 1, -1, -1, dtype=numpy.uint8))).sum(axis=2, dtype=numpy.uint8)
        values = values[:, :, None]
    else:
        values = rows.reshape(height, width, samples)
    if kind == 3:
        palette = numpy.frombuffer(chunks.get(b"PLTE", b""), numpy.uint8)
        palette = palette[:palette.size // 3 * 3].reshape(-1, 3)
        alpha = numpy.full(len(palette), 255, numpy.uint8)
        transparency = numpy.frombuffer(chunks.get(b"tRNS", b""), numpy.uint8)[:len(palette)]
        alpha[:transparency.size] = transparency
        index = values[:, :, 0]
        if index.max() >= len(palette):
            return None
        return _opaque(numpy.concatenate([palette, alpha[:, None]], axis=1)[index])
    if depth < 8:
        values = values * numpy.uint8(255 // ((1 << depth) - 1))
    if kind in (0, 2) and b"tRNS" in chunks:
        key = numpy.frombuffer(chunks[b"tRNS"], ">u2")
        if depth != 8 or key.size != samples:
            return None
        alpha = numpy.where((values == key.astype(numpy.uint8)).all(axis=2), 0, 255).astype(numpy.uint8)
        values = numpy.concatenate([values, alpha[:, :, None]], axis=2)
        samples += 1
    if samples <= 2:  # grey, with or without alpha
        values = numpy.concatenate([numpy.repeat(values[:, :, :1], 3, axis=2), values[:, :, 1:]], axis=2)
    return _opaque(values)


def _decode_pam(data: bytes):
    """The first picture of ImageMagick's PAM output (8 bits) as _decode_png gives pixels."""
    head, _, body = data.partition(b"ENDHDR\n")
    fields = dict(line.split(b" ", 1) for line in head.splitlines()[1:] if b" " in line)
    width, height, depth = int(fields[b"WIDTH"]), int(fields[b"HEIGHT"]), int(fields[b"DEPTH"])
    kinds = {b"GRAYSCALE": 1, b"BLACKANDWHITE": 1, b"GRAYSCALE_ALPHA": 2, b"BLACKANDWHITE_ALPHA": 2,
             b"RGB": 3, b"RGB_ALPHA": 4}
    if kinds.get(fields.get(b"TUPLTYPE", b"").strip()) != depth or fields[b"MAXVAL"].strip() not in (b"1", b"255"):
        return None
    values = numpy.frombuffer(body, numpy.uint8)[:width * height * depth].reshape(height, width, depth)
    if fields[b"MAXVAL"].strip() == b"1":
        values = values * numpy.uint8(255)
    if depth <= 2:
        values = numpy.concatenate([numpy.repeat(values[:, :, :1], 3, axis=2), values[:, :, 1:]], axis=2)
    return _opaque(values)


def _cut(pixels, geometry: str):
    """ImageMagick's `-crop GEOMETRY +repage` for WxH+X+Y (sizes in pixels, or per cent of the
    picture's where a % stands anywhere; offsets always in pixels): the pixels, or "unknown"
    for a box whose answer has not been compared (tiles, zero sizes, a box beside the picture,
    where ImageMagick gives one transparent pixel of a colour of its choosing)."""
    match = re.fullmatch(r"(\d+(?:\.\d+)?)%?x(\d+(?:\.\d+)?)%?([+-]-?\d+)%?([+-]-?\d+)%?", geometry)
    if not match:
        return "unknown"
    height, width = pixels.shape[:2]
    if "%" in geometry:
        w = int(numpy.floor(float(match[1]) * width / 100.0 + 0.5))
        h = int(numpy.floor(float(match[2]) * height / 100.0 + 0.5))
    elif "." in match[1] + match[2]:
        return "unknown"
    else:
        w, h = int(match[1]), int(match[2])
    x, y = ((-1 if o[0] == "-" else 1) * int(o[1:]) for o in (match[3], match[4]))
    if w == 0 or h == 0:
        return "unknown"
    left, top, right, bottom = max(x, 0), max(y, 0), min(x + w, width), min(y + h, height)
    if right <= left or bottom <= top:
        return "unknown"
    return pixels[top:bottom, left:right]


def _beyond(a, b, fuzz) -> "numpy.ndarray":
    """Where two pictures differ as `compare -fuzz` counts and marks it: a colour channel
    differs by more than the fuzz (each channel alone, not their distance)."""
    most = int(_fuzz(fuzz) // _QUANTUM)  # the largest 8-bit difference within the fuzz
    while (most + 1) * _QUANTUM <= _fuzz(fuzz):
        most += 1
    while most >= 0 and most * _QUANTUM > _fuzz(fuzz):
        most -= 1
    difference = numpy.maximum(a[:, :, :3], b[:, :, :3]) - numpy.minimum(a[:, :, :3], b[:, :, :3])
    widest = numpy.maximum(numpy.maximum(difference[:, :, 0], difference[:, :, 1]), difference[:, :, 2])
    return widest > most


def _similar(pixels, colour, fuzz) -> "numpy.ndarray":
    """Where pixels have about COLOUR as `-opaque` with `-fuzz` takes it: the mean of the
    channels' squared differences is within the fuzz."""
    def within(total):
        return total * (_QUANTUM * _QUANTUM) / 3.0 <= _fuzz(fuzz) ** 2
    most = int(_fuzz(fuzz) ** 2 * 3.0 / (_QUANTUM * _QUANTUM))  # the largest sum of 8-bit squares within
    while within(most + 1):
        most += 1
    while most >= 0 and not within(most):
        most -= 1
    values = numpy.arange(256, dtype=numpy.int32)
    squares = sum(((values - c) ** 2).take(pixels[:, :, n]) for n, c in enumerate(colour))
    return squares <= most


def _keys(pixels) -> "numpy.ndarray":
    """Each pixel's RGB as one number, for comparing and counting colours at once."""
    return ((pixels[:, :, 0].astype(numpy.uint32) << 16) | (pixels[:, :, 1].astype(numpy.uint32) << 8)
            | pixels[:, :, 2])


def _trimmed(pixels):
    """ImageMagick's `-trim` box (width, height, x, y) as the harness reads it: the left and top
    edges are the first pixels that differ from the top left corner, the right edge the last
    (past column 0) that differs from the top right corner, the bottom the last (past row 0)
    that differs from the bottom left one. None where it trims to nothing, as it does where
    the right or bottom edge is found at 0; "unknown" where the corners disagree so that the
    box turns inside out."""
    height, width = pixels.shape[:2]
    keys = _keys(pixels)
    left_top, right, bottom = (keys != corner for corner in (keys[0, 0], keys[0, width - 1], keys[height - 1, 0]))
    columns, rows = numpy.flatnonzero(left_top.any(axis=0)), numpy.flatnonzero(left_top.any(axis=1))
    x = int(columns[0]) if columns.size else width
    y = int(rows[0]) if rows.size else height
    columns, rows = numpy.flatnonzero(right.any(axis=0)), numpy.flatnonzero(bottom.any(axis=1))
    last_x = int(columns[-1]) if columns.size and columns[-1] > 0 else 0
    last_y = int(rows[-1]) if rows.size and rows[-1] > 0 else 0
    if last_x == 0 or last_y == 0:
        return None
    w, h = last_x - x + 1, last_y - y + 1
    if w <= 0 or h <= 0:
        return "unknown"
    return None if w == 1 and h == 1 else (w, h, x, y)


def session_processes(session: int):
    """The processes (id, name) of a session: what a process started in a session of its own
    left running."""
    found = []
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            stat = (entry / "stat").read_text()
        except OSError:
            continue
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        fields = stat[stat.rindex(")") + 2:].split()
        if fields[0] != "Z" and int(fields[3]) == session:
            found.append((int(entry.name), name))
    return found


def free_port(kind=socket.SOCK_DGRAM) -> int:
    """A loopback port nobody listens on now."""
    with socket.socket(socket.AF_INET, kind) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Harness:
    # Pixels that differ by more than a few per cent between two pictures of the stage: the
    # character blinks and breathes, which moves a few thousand; another placement moves
    # hundreds of thousands.
    SAME = 20000
    MAIN_TITLE = r"^[0-9]+ .*orvena VIZA"
    SIGN_IN_TITLE = "orvena (アカウント|Account)"

    def __init__(self, options, name: str):
        self.options = options
        self.name = name
        self.tools = dict(options.tool)
        base = Path(os.environ.get("TMPDIR") or "/tmp")
        self.work = Path(tempfile.mkdtemp(prefix=f"viza-{name}.", dir=base))
        self.processes = []  # (what, process), ended in reverse order
        self.program = None
        self.services = None
        self.port = None
        self.main = None
        self.other = None
        self.current_step = "setting up"
        self.program_label = "program"  # its output's file, program.out
        self.programs = {}  # the scenario's other programs: name -> what as_program swaps in
        self.x = _X()
        self._pictures = {}  # path -> ((mtime, size), pixels): pictures written or read lately
        self._colours = {}  # ImageMagick colour -> 8-bit RGB, or None
        self.use_home(self.work / "home")
        self.plain_stage()

    # --- Paths ---------------------------------------------------------------------------

    def tool(self, name: str) -> str:
        if name not in self.tools:
            raise Failure(f"the build gave no {name}")
        return self.tools[name]

    def use_home(self, home: Path) -> None:
        """Points the data, log and settings paths at HOME (the program's own home)."""
        self.home = Path(home)
        self.data = run_program.data_folder(self.home)
        self.log = self.data / "log" / "log.txt"
        self.settings_ini = self.data / "settings.ini"
        self.store = run_program.settings_store(self.home)

    def use_data_home(self, folder: Path) -> None:
        """Gives the next starts a data folder of their own below FOLDER (XDG_DATA_HOME), as a
        fresh install on the same desktop has; the default settings store stays."""
        os.environ["XDG_DATA_HOME"] = str(folder)
        self.data = Path(folder) / "Vexalo" / "orvena VIZA"
        self.log = self.data / "log" / "log.txt"
        self.settings_ini = self.data / "settings.ini"
        self.data.mkdir(parents=True, exist_ok=True)

    def path(self, name: str) -> Path:
        """A file of the scenario's work folder (pictures are `<name>.png` there)."""
        return self.work / name

    def picture(self, name: str) -> Path:
        return self.work / f"{name}.png"

    # --- Steps, waits, failures ----------------------------------------------------------

    @contextlib.contextmanager
    def step(self, what: str):
        """A step of the scenario: a failure inside it is reported under its name."""
        outer = self.current_step
        self.current_step = what
        started = time.monotonic()
        print(f"-- {what}", flush=True)
        yield
        print(f"   ({time.monotonic() - started:.1f} s)", flush=True)
        self.current_step = outer

    def fail(self, message: str):
        raise Failure(message)

    def expect(self, condition, message: str):
        if not condition:
            raise Failure(message)

    def note(self, message: str) -> None:
        print(f"   {message}", flush=True)

    def wait_for(self, condition, what: str, timeout: float = 30.0, interval: float = 0.1):
        """Calls CONDITION until it gives something true; fails with WHAT after TIMEOUT seconds."""
        deadline = time.monotonic() + timeout
        while True:
            value = condition()
            if value:
                return value
            if time.monotonic() > deadline:
                raise Failure(f"{what} (waited {timeout:g} s)")
            time.sleep(interval)

    def within(self, condition, timeout: float, interval: float = 0.1):
        """What CONDITION gives once it gives something true within TIMEOUT seconds; None when it
        does not (for waits whose caller says itself what did not happen)."""
        deadline = time.monotonic() + timeout
        while True:
            value = condition()
            if value or time.monotonic() > deadline:
                return value or None
            time.sleep(interval)

    def pause(self, seconds: float) -> None:
        """A wait for the program to go on where nothing tells when it has (animations, a frame
        drawn after an input)."""
        time.sleep(seconds)

    # --- Processes -----------------------------------------------------------------------

    def spawn(self, what: str, command, output=None, **kwargs) -> subprocess.Popen:
        """Starts a process that the harness ends at the end of the scenario."""
        out = open(output or self.work / f"{what}.out", "ab")
        process = subprocess.Popen([str(c) for c in command], stdout=out, stderr=subprocess.STDOUT,
                                   stdin=kwargs.pop("stdin", subprocess.DEVNULL), **kwargs)
        out.close()
        self.processes.append((what, process))
        return process

    def spawn_listening(self, what: str, command, failure: str, timeout: float = 30.0) -> int:
        """Starts a helper server (as spawn) that says "port N" once it listens; gives N."""
        out = self.path(f"{what}.out")
        self.spawn(what, command, output=out)
        found = []

        def listening():
            match = re.search(r"port (\d+)", out.read_text(errors="replace")) if out.exists() else None
            if match:
                found.append(int(match.group(1)))
            return bool(match)
        self.wait_for(listening, failure, timeout, 0.1)
        return found[0]

    def end(self, process: subprocess.Popen, grace: float = 10.0):
        """Ends a process the harness started; returns its exit code."""
        if process is None:
            return None
        run_program.end_process(process, grace)
        self.processes = [(w, p) for w, p in self.processes if p is not process]
        return process.returncode

    def run_tool(self, command, timeout: float = 120.0, **kwargs) -> subprocess.CompletedProcess:
        result = subprocess.run([str(c) for c in command], capture_output=True, text=True, timeout=timeout, **kwargs)
        return result

    # --- The world of the scenario -------------------------------------------------------

    def set_up(self, services: bool, sound: bool, session_bus: bool, window_manager: bool, language: str) -> None:
        home = self.home
        for folder in (home / ".config", home / ".local/share", home / ".cache", home / ".local/state",
                       self.work / "tmp", self.work / "bin"):
            folder.mkdir(parents=True, exist_ok=True)
        runtime = self.work / "run"
        runtime.mkdir(mode=0o700)
        environment = run_program.home_environment(home)
        environment.update(XDG_STATE_HOME=str(home / ".local/state"), XDG_RUNTIME_DIR=str(runtime),
                           TMPDIR=str(self.work / "tmp"), VIZA_SYNTHETIC_CAMERAS="1",
                           PATH=f"{self.work / 'bin'}:{os.environ.get('PATH', '/usr/bin:/bin')}")
        if self.options.build and "MESA_SHADER_CACHE_DIR" not in os.environ:
            # The software renderer compiles the same shaders for every scenario: kept in one
            # cache of the build tree, as a user's cache keeps them from one start to the next,
            # they are compiled once a tree instead of once a program.
            environment["MESA_SHADER_CACHE_DIR"] = str(self.options.build / "tests" / "program" / "shader-cache")
        for name in ("XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "WAYLAND_DISPLAY",
                     "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS", "PULSE_SERVER", "SESSION_MANAGER"):
            os.environ.pop(name, None)
        os.environ.update(environment)
        self.set_language(language)
        self._start_x(window_manager)
        if session_bus:
            self._start_session_bus()
        if sound:
            self._start_sound_server()
        self._browser()
        self.program_path = run_program.prepare_program_folder(Path(self.tool("orvena_viza")).parent,
                                                               self.work / "program")
        if services:
            self.start_services()

    def set_language(self, language: str) -> None:
        """The locale the program finds, as a user's desktop sets it."""
        value = {"ja": "ja_JP.UTF-8", "en": "en_US.UTF-8"}.get(language, language)
        for name in ("LANGUAGE", "LC_MESSAGES", "LC_NUMERIC"):
            os.environ.pop(name, None)
        os.environ["LANG"] = value
        os.environ["LC_ALL"] = value

    def _start_x(self, window_manager: bool) -> None:
        self._start_x_server()
        if not window_manager:
            return
        # A window manager that ends at its start (seen now and then on a loaded machine) is
        # started again.
        for _ in range(3):
            manager = self.spawn("openbox", ["openbox"])
            if self.within(lambda: manager.poll() is None and self.x.has_window_manager(), 20):
                return
            self.end(manager)
        raise Failure("the window manager does not start: " + (self.work / "openbox.out").read_text(errors="replace")[-500:])

    def _start_x_server(self) -> None:
        """An X server on a display number of its own, chosen at random far above the numbers
        people and xvfb-run use, so that scenarios starting together do not all try the same
        lowest free one; a number taken meanwhile makes its server end, and another is tried."""
        for _ in range(10):
            number = random.randrange(1000, 30000)
            if Path(f"/tmp/.X{number}-lock").exists() or Path(f"/tmp/.X11-unix/X{number}").exists():
                continue
            # No reset when the last client goes: the check that the server answers is a client,
            # and a window manager connecting while the server resets is refused.
            server = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", "1920x1200x24", "-nolisten", "tcp",
                                       "-noreset"],
                                      stdout=open(self.work / "xvfb.out", "ab"), stderr=subprocess.STDOUT)
            self.processes.append(("Xvfb", server))
            os.environ["DISPLAY"] = f":{number}"
            if self.within(lambda: server.poll() is None and self.x.reachable(), 15):
                self.pause(0.3)
                if server.poll() is None and self.x.reachable():
                    return
            self.end(server)
        raise Failure("no X server starts: " + (self.work / "xvfb.out").read_text(errors="replace")[-500:])

    def _start_session_bus(self) -> None:
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                               stdout=subprocess.PIPE, stderr=open(self.work / "dbus.out", "wb"))
        self.processes.append(("session bus", bus))
        address = bus.stdout.readline().decode().strip()
        if not address:
            raise Failure("no session bus")
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        keyring = self.spawn("keyring", ["gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"],
                             stdin=subprocess.PIPE)
        keyring.stdin.write(b"viza")
        keyring.stdin.close()

        def served():
            reply = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/",
                                    "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.secrets"],
                                   capture_output=True, text=True, timeout=10)
            return "boolean true" in reply.stdout

        self.wait_for(served, "the keyring does not serve the secret service")

    def _start_sound_server(self) -> None:
        root = self.work / "pulse"
        root.mkdir()
        socket_path = root / "native"
        self.spawn("pulseaudio", ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
                                  "--use-pid-file=no", f"--log-target=file:{root / 'daemon.log'}",
                                  f"--load=module-native-protocol-unix socket={socket_path} auth-anonymous=1"])
        os.environ["PULSE_SERVER"] = f"unix:{socket_path}"
        for name in ("PULSE_SINK", "PULSE_SOURCE"):
            os.environ.pop(name, None)
        self.wait_for(lambda: subprocess.run(["pactl", "info"], capture_output=True, timeout=10).returncode == 0,
                      "the sound server does not start")

    def _browser(self) -> None:
        # The desktop's browser: follows the sign-in page's redirects to the program's loopback
        # receiver. Each page it is asked to open is noted.
        opener = self.work / "bin" / "xdg-open"
        opener.write_text("#!/bin/sh\n"
                          f"echo \"$1\" >> '{self.work / 'opened'}'\n"
                          "curl -s -L -o /dev/null --max-time 20 \"$1\" &\n")
        opener.chmod(0o755)

    def opened(self):
        """The pages the browser was asked to open, in order."""
        path = self.work / "opened"
        return path.read_text().splitlines() if path.exists() else []

    # --- The services stand-in -----------------------------------------------------------

    def start_services(self, *arguments: str) -> int:
        """Starts the services stand-in (on the port it had, once it has run) and points the
        program's default settings store at it."""
        process, self.port = run_program.start_services(self.tool("viza-services"), self.work / "services.out",
                                                        "--storage-key", run_program.STORAGE_KEY, *arguments,
                                                        port=self.port or 0)
        self.services = process
        self.processes.append(("services", process))
        run_program.write_service_keys(self.store, f"http://127.0.0.1:{self.port}")
        return self.port

    def stop_services(self) -> None:
        self.end(self.services)
        self.services = None

    # --- Files of the home ---------------------------------------------------------------

    def setting(self, key: str, value=None, group: str = "General") -> None:
        """Sets a key of settings.ini (None removes it), as a user edits it between runs."""
        run_program.set_ini_keys(self.settings_ini, group, {key: value})

    def stored(self, key: str, value=None, group: str = "mainWindow") -> None:
        """Sets a key of the default settings store (where the windows keep their choices)."""
        run_program.set_ini_keys(self.store, group, {key: value})

    def store_value(self, group: str, key: str):
        return run_program.ini_value(self.store, group, key)

    def settings_value(self, group: str, key: str):
        return run_program.ini_value(self.settings_ini, group, key)

    def plain_stage(self) -> None:
        """The stage shows a flat colour, the one the offscreen renderer clears to, instead of the
        default background picture a first start shows, so that pictures of the stage compare
        with the renderer's and the model stands out from its background."""
        self.stored("backgroundState", "color")
        self.stored("color", "#3a3e46")

    def without_tips(self) -> None:
        """The first window's tips, which cover the stage, stay away (their box was ticked)."""
        self.stored("tipsInvisible", "true")

    def demo_character(self, folder: str = "characters/Demo") -> Path:
        """The demo character written into a folder of the data folder."""
        target = self.data / folder
        result = self.run_tool([self.tool("viza-demo-character"), target])
        self.expect(result.returncode == 0, f"no demo character: {result.stderr[-300:]}")
        return target

    @staticmethod
    def files(folder, pattern: str) -> list:
        """The files under FOLDER whose names match PATTERN, sorted. The program changes its
        folders while they are read (a staging folder renamed into place, a cache entry
        dropped): a folder gone between its listing and its reading is passed over."""
        found = []
        for top, _, names in os.walk(folder):
            found.extend(Path(top) / name for name in fnmatch.filter(names, pattern))
        return sorted(found)

    def write(self, relative: str, text: str) -> Path:
        """A file of the data folder."""
        path = self.data / relative
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)
        return path

    # --- The program ---------------------------------------------------------------------

    def start(self, *arguments: str) -> subprocess.Popen:
        self.data.mkdir(parents=True, exist_ok=True)
        self.expect(self.program is None or self.program.poll() is not None, "the program still runs")
        self.main = None
        self.program = self.spawn(self.program_label, [self.program_path, *arguments])
        return self.program

    # --- Another program beside the first -----------------------------------------------
    # Two users of one feature (a room both take part in) are two programs, each with its own
    # home. They share the X server, the session bus, the browser and the services stand-in;
    # what a harness call means by "the program" (its home, settings, log, test hooks, process
    # and main window) is the one whose block the call is in.

    _PER_PROGRAM = ("home", "data", "log", "settings_ini", "store", "program", "main", "program_label")
    _PER_PROGRAM_ENVIRONMENT = ("HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                                "XDG_RUNTIME_DIR", "TMPDIR", "VIZA_TEST_HOOKS")

    def add_program(self, name: str) -> None:
        """Another program, NAME, with a home, runtime and temporary folder of its own below
        the work folder (its output in program-NAME.out, its test hooks, if the first program
        has them, on a socket of its own), its stage plain and its services keys pointing at
        the stand-in. Prepare its home and start it inside `with h.as_program(NAME):`."""
        folder = self.work / name
        home = folder / "home"
        for sub in (home / ".config", home / ".local/share", home / ".cache", home / ".local/state", folder / "tmp"):
            sub.mkdir(parents=True, exist_ok=True)
        runtime = folder / "run"
        runtime.mkdir(mode=0o700)
        environment = run_program.home_environment(home)
        environment.update(XDG_STATE_HOME=str(home / ".local/state"), XDG_RUNTIME_DIR=str(runtime),
                           TMPDIR=str(folder / "tmp"),
                           VIZA_TEST_HOOKS=str(folder / "hooks") if "VIZA_TEST_HOOKS" in os.environ else None)
        self.programs[name] = {
            "home": home, "data": run_program.data_folder(home), "log": run_program.data_folder(home) / "log" / "log.txt",
            "settings_ini": run_program.data_folder(home) / "settings.ini", "store": run_program.settings_store(home),
            "program": None, "main": None, "program_label": f"program-{name}", "environment": environment}
        with self.as_program(name):
            self.plain_stage()
            if self.port:
                run_program.write_service_keys(self.store, f"http://127.0.0.1:{self.port}")

    def _program_state(self) -> dict:
        state = {key: getattr(self, key) for key in self._PER_PROGRAM}
        state["environment"] = {key: os.environ.get(key) for key in self._PER_PROGRAM_ENVIRONMENT}
        return state

    def _use_program_state(self, state: dict) -> None:
        for key in self._PER_PROGRAM:
            setattr(self, key, state[key])
        for key, value in state["environment"].items():
            if value is None:
                os.environ.pop(key, None)
            else:
                os.environ[key] = value

    @contextlib.contextmanager
    def as_program(self, name: str):
        """The block's harness calls are about the program NAME (see add_program)."""
        if name not in self.programs:
            raise Failure(f"the scenario has no program {name}")
        outer = self._program_state()
        self._use_program_state(self.programs[name])
        try:
            yield
        finally:
            self.programs[name] = self._program_state()
            self._use_program_state(outer)

    def running(self) -> bool:
        return self.program is not None and self.program.poll() is None

    def stop(self) -> int:
        """Ends the program as the system does at a log-out (SIGTERM); its exit code."""
        self.expect(self.running(), "the program is not running")
        self.program.terminate()
        return self.wait_end("the program does not end on SIGTERM")

    def kill(self) -> None:
        self.program.kill()
        self.program.wait()
        self.program = None

    def wait_end(self, what: str, timeout: float = 60.0) -> int:
        try:
            code = self.program.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"{what} (waited {timeout:g} s)")
        self.program = None
        return code

    def run_again(self, timeout: float = 60.0) -> int:
        """A second instance of the program, to its end; its exit code."""
        with open(self.work / "second.out", "wb") as out:
            try:
                return subprocess.run([str(self.program_path)], stdout=out, stderr=subprocess.STDOUT,
                                      timeout=timeout).returncode
            except subprocess.TimeoutExpired:
                raise Failure(f"a second instance does not end (waited {timeout:g} s)")

    def sign_in_window_now(self):
        """The sign-in window if it shows: 460 wide, at least 280 high, taller when its content
        needs it (the account window has the same title)."""
        for w in self.windows(f"^{self.SIGN_IN_TITLE}$"):
            size = self.size(w)
            if size and size[0] == 460 and size[1] >= 280:
                return w
        return None

    def sign_in_window(self, timeout: float = 30.0) -> int:
        return self.wait_for(self.sign_in_window_now, "no sign-in window", timeout)

    def click_sign_in(self, window: int) -> None:
        """Clicks the sign-in window's button: the middle of the rows in the theme colour down
        the window's middle, which move with the height of the text above them. The button (43
        high) must show whole and end inside the window's bottom margin (40). The pointer leaves
        the button first: a sign-in window shown again where the last one was clicked would show
        it in its hovered colour."""
        rows = []
        self.pointer(window, 10, 10)

        def button():
            nonlocal rows
            if not self.try_grab(window, "signin"):
                return False
            rows = [y for y, colour in enumerate(self.column(self.picture("signin"), 230)) if colour == "7F38FF"]
            return rows and rows[-1] - rows[0] + 1 >= 41

        self.wait_for(button, "no sign-in button in the sign-in window", 10)
        height = self.image_size(self.picture("signin"))[1]
        self.expect(rows[-1] <= height - 38, f"the sign-in button (rows {rows[0]} to {rows[-1]}) does not show "
                                             f"whole in the {height} px high sign-in window")
        self.click(window, 230, (rows[0] + rows[-1]) // 2)

    def sign_in(self, window: int) -> None:
        """Signs in from the sign-in window: its button opens the browser, which comes back. A
        window shown a moment ago on a loaded machine may not take the first click yet: the
        button is clicked again until the browser opens."""
        opened = len(self.opened())
        for _ in range(4):
            self.click_sign_in(window)
            if self.within(lambda: len(self.opened()) > opened, 5) or not self.windows(f"^{self.SIGN_IN_TITLE}$"):
                return
        raise Failure("the sign-in button opens no browser")

    def _main_windows(self):
        found = [w for w in self.windows(self.MAIN_TITLE) if self.size(w) not in (None, (510, 300))]
        if self.programs and self.program is not None:
            # Beside another program, only this program's own main windows.
            own = set(self.windows_of(self.program.pid))
            found = [w for w in found if w in own]
        return found

    def main_window(self, timeout: float = 40.0) -> int:
        """The main window: titled by its scene (its number, its first model, the program's name
        and version), not the splash's size."""
        self.main = self.wait_for(lambda: next(iter(self._main_windows()), None), "no main window", timeout)
        return self.main

    def start_signed_in(self, *arguments: str, model: bool = True) -> int:
        """Starts the program, signs in from the sign-in window if it asks, and returns the main
        window once it has drawn its stage (with MODEL, once a model stands on it, still)."""
        self.start(*arguments)
        with self.step("signing in"):
            # Signed in silently, or asked to: the sign-in window's button is clicked while it
            # shows (again after a while, should a loaded machine lose the click), until the
            # main window opens.
            clicked = 0.0

            def signed_in():
                nonlocal clicked
                if self._main_windows():
                    return True
                self.expect(self.running(), f"the program ended with {self.program.returncode} before its main window")
                signin = self.sign_in_window_now()
                if signin and time.monotonic() - clicked > 8:
                    try:
                        self.click_sign_in(signin)
                    except Failure:
                        if self.sign_in_window_now():
                            raise  # no button in a window that stays
                    clicked = time.monotonic()
                return False
            self.wait_for(signed_in, "no main window after signing in", 60, 0.2)
            self.main_window()
            self.wait_drawn(self.main)
        if model:
            self.wait_model()
        return self.main

    def wait_model(self, timeout: float = 40.0) -> None:
        """Waits until a model stands on the main window's stage and has stopped moving in (a
        window draws its buttons before its scene has loaded)."""
        box = self.wait_for(lambda: self.stage_box(self.shot("model")), "no model shows on the stage", timeout, 0.2)

        # Where it stands, not how it looks: a model following a camera never holds still.
        def placed():
            nonlocal box
            self.pause(0.3)
            last, box = box, self.stage_box(self.shot("model"))
            return box and all(abs(a - b) <= 30 for a, b in zip(last, box))
        self.wait_for(placed, "the model does not come to its place on the stage", 20, 0)

    def wait_drawn(self, window: int, what: str = "the main window") -> None:
        """Waits until a new window's first frame has reached the X server (it is black before).
        With the display stage started beside the unit stage, twice as many processes as cores,
        a starting program's first frame took over 40 s."""
        self.wait_for(lambda: self.try_grab(window, "drawn") and self.mean(self.picture("drawn")) > 50,
                      f"{what} shows no picture", 90, 0.2)

    # --- Windows -------------------------------------------------------------------------

    def xdotool(self, *arguments, timeout: float = 10.0) -> str:
        # A search walks every window, and one destroyed meanwhile ends it at once with an X
        # error and no answer ("BadWindow"), which would read as no window at all: a search
        # that ends so is made again. Other commands act, so they are never repeated.
        for _ in range(5 if arguments and arguments[0] == "search" else 1):
            try:
                result = subprocess.run(["xdotool", *[str(a) for a in arguments]], capture_output=True, text=True,
                                        timeout=timeout)
            except subprocess.TimeoutExpired:
                return ""
            if "X Error of failed request" not in result.stderr:
                break
        return result.stdout

    def windows(self, pattern: str):
        """The visible windows whose title matches PATTERN (a regular expression)."""
        return [int(w) for w in self.xdotool("search", "--onlyvisible", "--name", pattern).split()]

    def windows_of(self, pid: int):
        """The windows of the process PID (the id its windows are marked with)."""
        return [int(w) for w in self.xdotool("search", "--pid", pid).split()]

    def window(self, title: str, timeout: float = 30.0, what: str = None) -> int:
        """The first visible window of that title (a plain title or, with ^, a pattern)."""
        pattern = title if title.startswith("^") else f"^{title}$"
        found = self.wait_for(lambda: self.windows(pattern), what or f"no window \"{title}\"", timeout)
        return found[0]

    def window_sized(self, title: str, size, timeout: float = 30.0) -> int:
        def found():
            return next((w for w in self.windows(f"^{title}$") if self.size(w) == tuple(size)), None)
        return self.wait_for(found, f"no window \"{title}\" of {size[0]}x{size[1]}", timeout)

    def gone(self, title: str, timeout: float = 20.0) -> bool:
        """Whether the windows of that title have gone within TIMEOUT: a window closes once the
        program has handled its first frame, which on a loaded machine takes seconds."""
        pattern = title if title.startswith("^") else f"^{title}$"
        deadline = time.monotonic() + timeout
        while self.windows(pattern):
            if time.monotonic() > deadline:
                return False
            time.sleep(0.1)
        return True

    def size(self, window: int):
        match = re.search(r"Geometry: (\d+)x(\d+)", self.xdotool("getwindowgeometry", window))
        return (int(match[1]), int(match[2])) if match else None

    def title(self, window: int) -> str:
        return self.xdotool("getwindowname", window).strip()

    def click(self, window: int, x: int, y: int, button: int = 1) -> None:
        self.xdotool("mousemove", "--window", window, int(x), int(y), "click", button)

    def double_click(self, window: int, x: int, y: int) -> None:
        self.xdotool("mousemove", "--window", window, int(x), int(y), "click", "--repeat", 2, "--delay", 80, 1)

    def pointer(self, window: int, x: int, y: int) -> None:
        self.xdotool("mousemove", "--window", window, int(x), int(y))

    def drag(self, window: int, points, step_pause: float = 0.05) -> None:
        """Presses the left button at the first point, moves through the others, lets go."""
        self.pointer(window, *points[0])
        self.pause(0.3)
        self.xdotool("mousedown", 1)
        self.pause(0.1)
        for point in points[1:]:
            self.pointer(window, *point)
            self.pause(step_pause)
        self.pause(0.2)
        self.xdotool("mouseup", 1)

    def key(self, *keys: str, window: int = None) -> None:
        if window is None:
            self.xdotool("key", *keys)
        else:
            self.xdotool("key", "--window", window, *keys)

    def hold(self, key: str, seconds: float = 0.4) -> None:
        """A key held as a person holds it, less than the keyboard's repeat delay: the hotkeys'
        poll looks every 16 ms, but on a loaded machine its timer can come a few hundred late."""
        self.xdotool("keydown", key)
        time.sleep(seconds)
        self.xdotool("keyup", key)

    def hold_until_logged(self, key: str, pattern: str, what: str, timeout: float = 60.0) -> None:
        """Holds KEY until the log has a line matching PATTERN more than before: a heavily loaded
        machine's hotkey poll can miss a whole hold. The log reaches its file every few seconds,
        so each hold is given a while to show there."""
        before = self.log_count(pattern)

        def taken():
            self.hold(key)
            return self.within(lambda: self.log_count(pattern) > before, 15, 0.2)
        self.wait_for(taken, what, timeout, 0)

    def type(self, text: str) -> None:
        self.xdotool("type", text)

    def move(self, window: int, x: int, y: int) -> None:
        self.xdotool("windowmove", "--sync", window, int(x), int(y), timeout=5)

    def resize(self, window: int, width: int, height: int) -> None:
        self.xdotool("windowsize", "--sync", window, int(width), int(height), timeout=5)

    def unmap(self, window: int) -> None:
        self.xdotool("windowunmap", "--sync", window, timeout=5)

    def map(self, window: int) -> None:
        self.xdotool("windowmap", "--sync", window, timeout=5)

    def activate(self, window: int) -> None:
        """Gives the window the focus as a user's click on it would."""
        self.xdotool("windowactivate", "--sync", window, timeout=5)
        self.xdotool("windowfocus", "--sync", window, timeout=5)
        time.sleep(0.2)

    def above(self, upper: int, lower: int) -> bool:
        """Whether UPPER lies above LOWER (both shown) and belongs to it, so that the window
        manager keeps it there whichever of the program's windows is raised later."""
        order = self.x.stacking()
        return (self.x.transient_for(upper) == lower and upper in order and lower in order
                and order.index(upper) > order.index(lower))

    def focused(self):
        text = self.xdotool("getwindowfocus").strip()
        return int(text) if text.isdigit() else None

    def close(self, window: int) -> None:
        """Asks a window to close as a window manager's close button does, so the program goes
        through its own closing; destroying its X window under it is no close."""
        self.x.ask_to_close(window)

    # --- Pictures ------------------------------------------------------------------------
    # Pictures are PNG files in the work folder (a failure keeps them); the harness reads and
    # measures them itself with numpy, as ImageMagick's commands measured them when the
    # scenarios' thresholds were set, and keeps those it wrote or read lately in memory.

    def try_grab(self, window: int, name: str) -> bool:
        """A picture of the window as the X server shows it, as `<name>.png`; False for a window
        that is gone or not shown."""
        pixels = self.x.window_pixels(window)
        if isinstance(pixels, str):  # a visual nobody compared: the grabber that was used before
            try:
                return subprocess.run(["import", "-window", str(window), "-define", "png:compression-level=1",
                                       str(self.picture(name))], capture_output=True, timeout=30).returncode == 0
            except subprocess.TimeoutExpired:
                return False
        if pixels is None:
            return False
        self.keep_picture(self.picture(name), pixels)
        return True

    def grab(self, window: int, name: str, what: str = "the window") -> Path:
        if not self.try_grab(window, name):
            raise Failure(f"no picture of {what}")
        return self.picture(name)

    def shot(self, name: str) -> Path:
        """A picture of the main window."""
        return self.grab(self.main, name, "the main window")

    def magick(self, *arguments) -> str:
        """Runs an ImageMagick command (convert, compare, identify); what it printed."""
        result = subprocess.run([str(a) for a in arguments], capture_output=True, text=True, timeout=60)
        return (result.stdout + result.stderr).strip()

    def _as_path(self, picture) -> Path:
        return picture if isinstance(picture, Path) else self.picture(picture)

    def keep_picture(self, path: Path, pixels, grey: bool = False) -> Path:
        """Writes PIXELS (height x width x 3 or 4; GREY: a mask, written with one channel) as
        the PNG PATH, and keeps them, so that what reads the picture next decodes nothing."""
        path = Path(path)
        path.write_bytes(_png(pixels[:, :, :1] if grey else pixels))
        self._remember(path, pixels)
        return path

    def _remember(self, path: Path, pixels) -> None:
        status = path.stat()
        self._pictures.pop(str(path), None)
        self._pictures[str(path)] = ((status.st_mtime_ns, status.st_size), pixels)
        while len(self._pictures) > 24:  # the latest few: a grab and what is compared with it
            self._pictures.pop(next(iter(self._pictures)))

    def pixels(self, picture):
        """The picture's pixels, height x width x 3 (RGB, 8 bits), or x 4 where some are
        translucent; None where it cannot be read. PNG files of plain rows are read here, any
        other (a stored picture, the program's own file, a video's frame) by ImageMagick."""
        path = self._as_path(picture)
        try:
            status = path.stat()
        except OSError:
            return None
        known = self._pictures.get(str(path))
        if known and known[0] == (status.st_mtime_ns, status.st_size):
            return known[1]
        try:
            pixels = _decode_png(path.read_bytes())
        except OSError:
            return None
        if pixels is None:
            result = subprocess.run(["convert", f"{path}[0]", "-depth", "8", "pam:-"], capture_output=True, timeout=60)
            if result.returncode != 0 or not result.stdout.startswith(b"P7"):
                return None
            pixels = _decode_pam(result.stdout)
            if pixels is None:
                raise Failure(f"{path.name}: ImageMagick gives its pixels in a form the harness does not read")
        self._remember(path, pixels)
        return pixels

    def _colour(self, colour: str):
        """An ImageMagick colour (#rgb, #rrggbb, srgb(r,g,b), a name) as 8-bit RGB; None for one
        that is translucent or finer than 8 bits, which only ImageMagick then compares."""
        if colour not in self._colours:
            value = None
            plain = colour.strip()
            match = re.fullmatch(r"#([0-9A-Fa-f]{3}|[0-9A-Fa-f]{6})", plain)
            numbers = re.fullmatch(r"s?rgb\((\d+),(\d+),(\d+)\)", plain.replace(" ", ""))
            if match:
                digits = match[1] if len(match[1]) == 6 else "".join(c * 2 for c in match[1])
                value = tuple(int(digits[i:i + 2], 16) for i in (0, 2, 4))
            elif numbers and all(int(n) <= 255 for n in numbers.groups()):
                value = tuple(int(n) for n in numbers.groups())
            else:
                result = subprocess.run(["convert", f"xc:{plain}", "-depth", "16", "pam:-"], capture_output=True,
                                        timeout=60)
                head, _, body = result.stdout.partition(b"ENDHDR\n")
                words = numpy.frombuffer(body, ">u2")
                if result.returncode == 0 and b"TUPLTYPE RGB\n" in head and words.size == 3 \
                        and (words % 257 == 0).all():
                    value = tuple(int(w) // 257 for w in words)
            self._colours[colour] = value
        return self._colours[colour]

    def differing(self, a, b, fuzz: int = 8) -> int:
        """How many pixels of two pictures (names or paths) differ by more than FUZZ per cent."""
        a, b = self._as_path(a), self._as_path(b)
        first, second = self.pixels(a), self.pixels(b)
        if first is None or second is None or first.shape[:2] != second.shape[:2]:
            sizes = " and ".join("unreadable" if p is None else f"{p.shape[1]}x{p.shape[0]}" for p in (first, second))
            raise Failure(f"{a.name} and {b.name} cannot be compared: {sizes}")
        if first.shape[2] == 4 or second.shape[2] == 4:  # translucent: as ImageMagick weighs alpha
            text = self.magick("compare", "-metric", "AE", "-fuzz", f"{fuzz}%", a, b, "null:")
            try:
                return int(float(text.split()[0]))
            except (ValueError, IndexError):
                raise Failure(f"{a.name} and {b.name} cannot be compared: {text[-200:]}")
        return int(numpy.count_nonzero(_beyond(first, second, fuzz)))

    def image_size(self, picture):
        path = self._as_path(picture)
        try:
            size = _png_size(path)
        except OSError:
            size = None
        pixels = self.pixels(path) if size is None else None
        if size is None and pixels is None:
            raise Failure(f"{path.name} cannot be read")
        return size or (pixels.shape[1], pixels.shape[0])

    def colours(self, picture) -> int:
        pixels = self.pixels(picture)
        if pixels is None:
            return 0
        if pixels.shape[2] == 4:
            text = self.magick("identify", "-format", "%k", self._as_path(picture))
            return int(text) if text.isdigit() else 0
        seen = numpy.zeros(1 << 24, bool)
        seen[_keys(pixels)] = True
        return int(numpy.count_nonzero(seen))

    def mean(self, picture) -> int:
        """The picture's brightness, 0 to 1000: the mean of its grey (Rec. 709 weights on the
        sRGB values, each rounded to 16 bits), as `-colorspace Gray` makes it."""
        pixels = self.pixels(picture)
        if pixels is None:
            return 0
        if pixels.shape[2] == 4:
            text = self.magick("convert", self._as_path(picture), "-colorspace", "Gray", "-format",
                               "%[fx:int(mean*1000)]", "info:")
            return int(text) if text.isdigit() else 0
        values = numpy.arange(256) * _QUANTUM  # each term looked up: the same doubles, computed once
        grey = numpy.floor((0.212656 * values).take(pixels[:, :, 0]) + (0.715158 * values).take(pixels[:, :, 1])
                           + (0.072186 * values).take(pixels[:, :, 2]) + 0.5)
        return int(grey.sum() / (grey.size * 65535.0) * 1000)

    def reader(self, window: int, box):
        """Reads part of a window many times a second (see _X.reader)."""
        return self.x.reader(window, box)

    def count_colour(self, pixels, colour: str, fuzz: int = 12) -> int:
        """How many of PIXELS (RGB, as a reader gives them) have about this 8-bit colour."""
        return int(numpy.count_nonzero(_similar(pixels, self._colour(colour), fuzz)))

    def pixels_of(self, picture, colour: str, fuzz: int = 12) -> int:
        """How many pixels of the picture have about this colour."""
        pixels, rgb = self.pixels(picture), self._colour(colour)
        if pixels is None:
            return 0
        if pixels.shape[2] == 4 or rgb is None:
            text = self.magick("convert", self._as_path(picture), "-fuzz", f"{fuzz}%", "-fill", "black", "+opaque",
                               colour, "-fill", "white", "-opaque", colour, "-format", "%[fx:int(mean*w*h+0.5)]",
                               "info:")
            return int(text) if text.isdigit() else 0
        alike = int(numpy.count_nonzero(_similar(pixels, rgb, fuzz)))
        # The others were painted black first, and then count too where black is about the colour.
        black_alike = bool(_similar(numpy.zeros((1, 1, 3), numpy.uint8), rgb, fuzz)[0, 0])
        return pixels.shape[0] * pixels.shape[1] if black_alike else alike

    def crop(self, picture, geometry: str, name: str) -> Path:
        out = self.picture(name)
        pixels = self.pixels(picture)
        part = "unknown" if pixels is None else _cut(pixels, geometry)
        if isinstance(part, str):
            self.magick("convert", self._as_path(picture), "-crop", geometry, "+repage", out)
        else:
            self.keep_picture(out, numpy.ascontiguousarray(part))
        return out

    def column(self, picture, x: int):
        """The colours (upper-case hex RGB) of one column of the picture, from the top."""
        height = self.image_size(picture)[1]
        pixels = self.pixels(picture)
        part = "unknown" if pixels is None else _cut(pixels, f"1x{height}+{x}+0")
        if isinstance(part, str):
            text = self.magick("convert", self._as_path(picture), "-crop", f"1x{height}+{x}+0", "+repage", "txt:-")
            colours = []
            for line in text.splitlines():
                match = re.match(r"\d+,(\d+):.*?#([0-9A-Fa-f]{6})", line)
                if match:
                    colours.append(match[2].upper())
            return colours
        return ["%02X%02X%02X" % tuple(p[:3]) for p in part[:, 0].tolist()]

    def _difference_mask(self, a, b, fuzz, name: str):
        """The mask `compare -fuzz` draws with white highlight and black lowlight, kept as the
        picture NAME (for a look after a failure); None for pictures that cannot be compared."""
        first, second = self.pixels(a), self.pixels(b)
        if first is None or second is None or first.shape[:2] != second.shape[:2]:
            return None
        if first.shape[2] == 4 or second.shape[2] == 4:
            self.magick("compare", "-fuzz", f"{fuzz}%", self._as_path(a), self._as_path(b), "-compose", "src",
                        "-highlight-color", "white", "-lowlight-color", "black", self.picture(name))
            mask = self.pixels(name)
            return None if mask is None else mask[:, :, :3]
        mask = numpy.repeat(numpy.where(_beyond(first, second, fuzz), 255, 0).astype(numpy.uint8)[:, :, None], 3, 2)
        self.keep_picture(self.picture(name), mask, grey=True)
        return mask

    def changed_box(self, a, b, fuzz: int = 8):
        """Where two pictures differ: (width, height, x, y) of the box around it, or None."""
        if self._difference_mask(a, b, fuzz, "changed-mask") is None:
            return None
        return self.box_of("changed-mask")

    def changes_mask(self, reference, pictures, name: str, fuzz: int = 8) -> Path:
        """A mask, white where any of PICTURES differs from REFERENCE by more than FUZZ per cent."""
        combined = None
        for n, picture in enumerate(pictures):
            mask = self._difference_mask(reference, picture, fuzz, f"{name}-{n}")
            if mask is not None:
                combined = mask if combined is None or combined.shape != mask.shape else numpy.maximum(combined, mask)
        if combined is not None:
            self.keep_picture(self.picture(name), combined, grey=True)
        return self.picture(name)

    def box_of(self, mask, crop: str = None):
        """The box (width, height, x, y) around a mask's white pixels, or None."""
        pixels = self.pixels(mask)
        if pixels is None:
            return None
        if crop:
            pixels = _cut(pixels, crop)
        box = "unknown" if isinstance(pixels, str) or pixels.shape[2] == 4 else _trimmed(pixels)
        if box != "unknown":
            return box
        arguments = ["convert", self._as_path(mask)]
        if crop:
            arguments += ["-crop", crop, "+repage"]
        text = self.magick(*arguments, "-trim", "-format", "%w %h %X %Y", "info:")
        numbers = re.findall(r"[+-]?\d+", text)
        if len(numbers) != 4:
            return None
        w, h, x, y = (int(n) for n in numbers)
        # A mask without a white pixel trims to a single pixel at -1.
        return None if x < 0 or (w == 1 and h == 1) else (w, h, x, y)

    def stage_box(self, picture):
        """Where the models stand on a picture of the main window: the box (width, height, x, y)
        around what differs from the stage's background (its colour at the top's middle),
        between the menu and the quick buttons; None on an empty stage."""
        picture = self._as_path(picture)
        w, h = self.image_size(picture)
        background = "#" + self.column(picture, w // 2)[2]
        mask = self.picture("stage-mask")
        pixels = self.pixels(picture)
        stage = "unknown" if pixels is None or pixels.shape[2] == 4 else _cut(pixels, f"{w - 140}x{h}+70+0")
        if isinstance(stage, str):
            self.magick("convert", picture, "-crop", f"{w - 140}x{h}+70+0", "+repage", "-fuzz", "8%", "-fill",
                        "white", "+opaque", background, "-fill", "black", "-opaque", background, mask)
        else:
            # Painted white where unlike the background, then black where like it (white too,
            # were the background nearly white).
            rgb = self._colour(background)
            like = _similar(stage, rgb, 8) | bool(_similar(numpy.full((1, 1, 3), 255, numpy.uint8), rgb, 8)[0, 0])
            self.keep_picture(mask, numpy.repeat(numpy.where(like, 0, 255).astype(numpy.uint8)[:, :, None], 3, 2),
                              grey=True)
        box = self.box_of(mask)
        return None if box is None else (box[0], box[1], box[2] + 70, box[3])

    def matches_stored(self, picture, stored: str, per_mille: int) -> None:
        """Pictures of the windows as the X server showed them once, checked by eye when they
        were stored (VIZA_STORE_PICTURES=1 stores the pictures of a run instead of comparing).
        Parts that live (a camera's preview, the character's blink and breath) are what the
        tolerance allows."""
        picture = self._as_path(picture)
        reference = PICTURES / f"{stored}.png"
        if os.environ.get("VIZA_STORE_PICTURES") == "1":
            shutil.copy(picture, reference)
            return
        self.expect(reference.exists(), f"no stored picture {stored}.png")
        got, want = self.image_size(picture), self.image_size(reference)
        self.expect(got == want, f"{stored}: {got[0]}x{got[1]} instead of {want[0]}x{want[1]}")
        n = self.differing(picture, reference, fuzz=10)
        total = got[0] * got[1]
        self.note(f"{stored}: {n} of {total} pixels differ from the stored picture")
        self.expect(n * 1000 <= total * per_mille, f"{stored}: the window does not look as stored")

    def settle(self, before: str, after: str, changed: bool = True) -> None:
        """Waits until the stage differs from picture BEFORE (or, with changed=False, matches
        it), then until it holds still, and keeps its picture as AFTER: a scene places its
        models a moment after they show."""
        def reached():
            self.shot(after)
            n = self.differing(before, after)
            return n > self.SAME if changed else n < self.SAME
        self.within(reached, 10, 0.2)  # the caller's own check says what did not happen
        self.pause(0.5)
        self.shot(after)
        for _ in range(25):
            time.sleep(0.4)
            self.shot("settling")
            if self.differing(after, "settling") < self.SAME:
                break
            shutil.copy(self.picture("settling"), self.picture(after))

    # --- The log -------------------------------------------------------------------------

    def log_text(self) -> str:
        return self.log.read_text(errors="replace") if self.log.exists() else ""

    def in_log(self, pattern: str, timeout: float = 15.0) -> bool:
        """Whether the log holds a line matching PATTERN within TIMEOUT: it reaches its file
        every few seconds."""
        expression = re.compile(pattern)
        deadline = time.monotonic() + timeout
        while not expression.search(self.log_text()):
            if time.monotonic() > deadline:
                return False
            time.sleep(0.1)
        return True

    def log_count(self, pattern: str) -> int:
        return len(re.findall(pattern, self.log_text()))

    # --- Where the main screen's controls are --------------------------------------------
    # The main menu (52 wide, at most 550 high, vertically centred at x 6) and the quick buttons
    # (40 wide, spaced 14, 16 from the lower right corner, lock lowest), for the main window's
    # current size.

    def _main_size(self):
        size = self.size(self.main)
        self.expect(size, "the main window has gone")
        return size

    def menu_top(self) -> int:
        h = self._main_size()[1]
        return (h - min(h - 20, 550)) // 2

    def menu_bottom(self) -> int:
        return self.menu_top() + min(self._main_size()[1] - 20, 550)

    def menu_button(self, n: int):
        """The n-th button of the main menu's list (0 first; separators follow the 5th and 7th)."""
        y = self.menu_top() + 6 + n * 46 + 20
        if n >= 5:
            y += 7
        if n >= 7:
            y += 7
        return 32, y

    def settings_button(self):
        return 32, self.menu_bottom() - 26

    def settings_entry(self, n: int):
        """The settings menu's entries (25 high in an 8 px margin), the lowest at the menu's bottom."""
        return 106, self.menu_bottom() - 216 + 8 + n * 25 + 12

    def quick_button(self, n: int):
        """0 scene, 1 screenshot, 2 save, 3 help, 4 lock."""
        w, h = self._main_size()
        return w - 36, h - 36 - (4 - n) * 54

    def camera_menu_at(self, x: int, y: int):
        """A place in the camera menu, which opens right of the main menu, at its top."""
        return 66 + x, self.menu_top() + y

    def face_list(self, row: int) -> None:
        """Chooses a row of the camera menu's face list: 0 OFF, then the phones, then the
        cameras (the synthetic ones in their order)."""
        self.press(self.menu_button(1))
        self.pause(0.5)
        self.press(self.camera_menu_at(50, 58))
        self.pause(0.5)
        self.press(self.camera_menu_at(370, 74 + row * 36))

    def choose_face(self, row: int, device: str, what: str, timeout: float = 45.0) -> None:
        """Chooses a row of the face list until the log says the model took DEVICE (a pattern
        after "Webcam " or "Mobile "): a loaded machine may lose a click while a menu still
        opens, and the list is then opened again."""
        line = f"Set face tracking device: {device}"
        before = self.log_count(line)

        def chosen():
            self.face_list(row)
            return self.within(lambda: self.log_count(line) > before, 8, 0.2)
        self.wait_for(chosen, what, timeout, 0)

    def camera_menu_window(self, y: int, title: str, what: str) -> int:
        """Opens the window of the camera menu's entry at Y (each 36 high below the face, hand
        and voice lists), beside the stage, once it has drawn."""
        self.press(self.menu_button(1))
        self.pause(0.5)
        self.press(self.camera_menu_at(50, y))
        window = self.window(title, what=f"the camera menu opens no {what}")
        self.move(window, 1000, 0)
        self.wait_drawn(window, f"the {what}")
        return window

    def scene_window(self) -> int:
        """The scene window from the scene button, beside the stage, so that no picture of the
        stage shows it."""
        self.press(self.quick_button(0))
        window = self.window("(シーン設定|Scene settings)", what="the scene button opens no scene window")
        self.move(window, 1000, 0)
        self.wait_drawn(window, "the scene window")
        return window

    def movement(self, count: int = 10, interval: float = 0.5, name: str = "moving"):
        """How the stage moves over a while: among COUNT pictures INTERVAL seconds apart, how
        many pixels the two most different and the two most alike differ."""
        pictures = []
        for i in range(count):
            pictures.append(self.shot(f"{name}{i}"))
            self.pause(interval)
        pairs = [self.differing(a, b) for i, a in enumerate(pictures) for b in pictures[i + 1:]]
        return max(pairs), min(pairs)

    def follows(self, what: str) -> None:
        """The face follows a head that turns one way and the other every few seconds: among
        pictures taken over more than a turn, the two most different (the head turned to
        opposite sides) differ more than twice as much as the two most alike (the same pose,
        where the character only blinks and breathes in between)."""
        # A loaded machine may draw few frames while the pictures are taken, so that no two of
        # them catch the same pose: a few rounds are taken before the face is said not to follow.
        for attempt in range(3):
            most, least = self.movement(name=f"moving{attempt}-")
            self.note(f"face follows {what}: {most} pixels differ between the most different poses, "
                      f"{least} between the most alike")
            if most > 2 * least + 2000:
                return
        self.expect(False, f"the face does not follow {what}")

    def press(self, place) -> None:
        """Clicks a place of the main window."""
        self.click(self.main, *place)

    def other_window(self) -> int:
        """Another program's window takes the focus and keeps it. The program may still hand the
        focus to one of its windows a moment later (one of its own was just closed): the other
        window takes it until it keeps it."""
        self.other = self.spawn("other", [self.tool("viza-scene"), "--size", "200x150"])
        other = self.window("viza-scene", what="no window of another program")
        self.move(other, 1700, 1000)

        def kept():
            self.xdotool("windowactivate", "--sync", other, timeout=5)
            self.xdotool("windowfocus", "--sync", other, timeout=5)
            time.sleep(0.5)
            return self.focused() == other
        self.wait_for(kept, "another program's window does not keep the focus", 20, 0)
        self.other_id = other
        return other

    def close_other_window(self) -> None:
        self.end(self.other)
        self.other = None

    # --- The end -------------------------------------------------------------------------

    def report_failure(self, error: BaseException) -> None:
        try:
            self._report_failure(error)
        except (OSError, subprocess.SubprocessError) as reporting:
            print(f"(the failure could not be reported in full: {reporting})", flush=True)

    def _report_failure(self, error: BaseException) -> None:
        print(f"FAIL [{self.current_step}]: {error}", flush=True)
        free = shutil.disk_usage(self.work).free
        if free < 200 * 1024 * 1024:
            print(f"(only {free // (1024 * 1024)} MB are free where the scenario keeps its files)", flush=True)
        if not isinstance(error, Failure):
            traceback.print_exc()
        shown = [("log", self.log, -40), ("program output", self.work / f"{self.program_label}.out", -20),
                 ("crash log", self.data / "log" / "crash.txt", 40)]
        for name, other in self.programs.items():
            if other["data"] != self.data:
                shown += [(f"{name}'s log", other["log"], -40),
                          (f"{name}'s output", self.work / f"{other['program_label']}.out", -20),
                          (f"{name}'s crash log", other["data"] / "log" / "crash.txt", 40)]
        for what, path, lines in shown:
            if path.exists():
                text = path.read_text(errors="replace").splitlines()
                print(f"--- {what} ({path.name})")
                print("\n".join(text[lines:] if lines < 0 else text[:lines]), flush=True)
        # What the screen showed when the step failed: every visible window with a title.
        if os.environ.get("DISPLAY"):
            for n, window in enumerate(self.windows(".")[:12]):
                self.try_grab(window, f"at-failure-{n}-{re.sub(r'[^0-9A-Za-z]+', '_', self.title(window))[:40]}")
        if self.options.failures:
            kept = Path(self.options.failures) / self.name
            shutil.rmtree(kept, ignore_errors=True)
            kept.mkdir(parents=True, exist_ok=True)
            for picture in self.work.glob("*.png"):
                shutil.copy(picture, kept)
            # Every process's output: the programs', the services' and the helper servers'.
            for text in self.work.glob("*.out"):
                shutil.copy(text, kept)
            if self.log.exists():
                shutil.copy(self.log, kept)
            for name, other in self.programs.items():
                if other["log"].exists() and other["log"] != self.log:
                    shutil.copy(other["log"], kept / f"log-{name}.txt")
            print(f"--- pictures and output kept in {kept}", flush=True)

    def tear_down(self) -> None:
        for what, process in reversed(self.processes):
            try:
                run_program.end_process(process, 10)
            except OSError:
                pass
        self.processes = []
        if os.environ.get("VIZA_KEEP_WORK") != "1":
            shutil.rmtree(self.work, ignore_errors=True)
        else:
            print(f"work folder kept: {self.work}")


class _OutOfTime(BaseException):
    pass


def run(scenario, services: bool = True, sound: bool = False, session_bus: bool = True,
        window_manager: bool = True, language: str = "en", budget: float = 420.0) -> None:
    """Runs SCENARIO (a function taking the harness) in a world of its own and exits with 0 when
    it passes. BUDGET is the scenario's time on a loaded machine; past it the scenario fails
    naming the step it was in (CTest's own timeout comes later and would say nothing)."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", action="append", default=[], type=lambda text: tuple(text.split("=", 1)),
                        help="NAME=PATH of a built program")
    parser.add_argument("--source", type=Path, help="the source tree")
    parser.add_argument("--build", type=Path, help="the build tree")
    parser.add_argument("--failures", type=Path, help="where a failing scenario keeps its pictures")
    options = parser.parse_args()
    name = Path(sys.argv[0]).stem.removeprefix("scenario_")
    h = Harness(options, name)

    def out_of_time(_signum, _frame):
        raise _OutOfTime()

    def ended(signum, _frame):
        raise SystemExit(128 + signum)

    signal.signal(signal.SIGALRM, out_of_time)
    signal.signal(signal.SIGTERM, ended)
    signal.alarm(int(budget))
    started = time.monotonic()
    code = 1
    try:
        h.set_up(services, sound, session_bus, window_manager, language)
        scenario(h)
        code = 0
    except _OutOfTime:
        h.report_failure(Failure(f"the scenario ran out of its {budget:g} s"))
    except (Failure, Exception) as error:
        h.report_failure(error)
    finally:
        signal.alarm(0)
        h.tear_down()
    print(f"scenario {name} {'passed' if code == 0 else 'failed'} in {time.monotonic() - started:.0f} s")
    sys.exit(code)
