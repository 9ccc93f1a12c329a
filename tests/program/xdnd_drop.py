#!/usr/bin/env python3
"""Drops files on a window as a file manager does, through the X drag-and-drop protocol.

    xdnd_drop.py <window id> <x> <y> <file>...

The window's own coordinates of the drop point; the files become a text/uri-list. Exits with 0
when the window took the drop, 1 when it refused it or never answered.
"""

import ctypes
import sys
import time
import urllib.parse

x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XCreateSimpleWindow.restype = ctypes.c_ulong
x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
x.XSetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XPending.argtypes = [ctypes.c_void_p]
x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                              ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
x.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                    ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                    ctypes.POINTER(ctypes.c_ulong)]
x.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]

CLIENT_MESSAGE, SELECTION_REQUEST, SELECTION_NOTIFY = 33, 30, 31


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class SelectionRequest(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("owner", ctypes.c_ulong), ("requestor", ctypes.c_ulong),
                ("selection", ctypes.c_ulong), ("target", ctypes.c_ulong), ("property", ctypes.c_ulong),
                ("time", ctypes.c_ulong)]


class Selection(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("requestor", ctypes.c_ulong), ("selection", ctypes.c_ulong),
                ("target", ctypes.c_ulong), ("property", ctypes.c_ulong), ("time", ctypes.c_ulong)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", ClientMessage), ("xselectionrequest", SelectionRequest),
                ("xselection", Selection), ("pad", ctypes.c_long * 24)]


def main(argv):
    if len(argv) < 5:
        print(__doc__, file=sys.stderr)
        return 2
    target = int(argv[1], 0)
    px, py = int(argv[2]), int(argv[3])
    uris = "".join("file://" + urllib.parse.quote(path) + "\r\n" for path in argv[4:]).encode()

    display = x.XOpenDisplay(None)
    if not display:
        return 1
    atom = lambda name: x.XInternAtom(display, name.encode(), 0)
    root = x.XDefaultRootWindow(display)
    source = x.XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0)
    selection, uri_list = atom("XdndSelection"), atom("text/uri-list")
    copy = atom("XdndActionCopy")
    x.XSetSelectionOwner(display, selection, source, 0)

    rx, ry, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
    x.XTranslateCoordinates(display, target, root, px, py, ctypes.byref(rx), ctypes.byref(ry), ctypes.byref(child))

    def send(name, *data):
        event = Event()
        event.xclient.type = CLIENT_MESSAGE
        event.xclient.window = target
        event.xclient.message_type = atom(name)
        event.xclient.format = 32
        for i, value in enumerate(data):
            event.xclient.data[i] = value
        x.XSendEvent(display, target, 0, 0, ctypes.byref(event))
        x.XFlush(display)

    def wait_for(name, timeout=10.0):
        """Serves the target's requests for the files until the named message comes."""
        wanted = atom(name)
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if x.XPending(display) == 0:
                time.sleep(0.01)
                continue
            event = Event()
            x.XNextEvent(display, ctypes.byref(event))
            if event.type == CLIENT_MESSAGE and event.xclient.message_type == wanted:
                return event.xclient
            if event.type == SELECTION_REQUEST:
                request = event.xselectionrequest
                reply = Event()
                reply.xselection.type = SELECTION_NOTIFY
                reply.xselection.requestor = request.requestor
                reply.xselection.selection = request.selection
                reply.xselection.target = request.target
                reply.xselection.time = request.time
                reply.xselection.property = 0
                if request.target == uri_list:
                    x.XChangeProperty(display, request.requestor, request.property, uri_list, 8, 0, uris, len(uris))
                    reply.xselection.property = request.property
                x.XSendEvent(display, request.requestor, 0, 0, ctypes.byref(reply))
                x.XFlush(display)
        return None

    send("XdndEnter", source, 5 << 24, uri_list, 0, 0)
    send("XdndPosition", source, 0, (rx.value << 16) | (ry.value & 0xFFFF), 0, copy)
    status = wait_for("XdndStatus")
    accepted = status is not None and status.data[1] & 1
    if not accepted:
        send("XdndLeave", source, 0)
        print("the window refused the drag", file=sys.stderr)
        code = 1
    else:
        send("XdndDrop", source, 0, 0)
        finished = wait_for("XdndFinished")
        code = 0 if finished is not None else 1
        if finished is None:
            print("the window never finished the drop", file=sys.stderr)
    x.XDestroyWindow(display, source)
    x.XCloseDisplay(display)
    return code


if __name__ == "__main__":
    sys.exit(main(sys.argv))
