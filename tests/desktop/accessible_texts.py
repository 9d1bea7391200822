#!/usr/bin/python3
"""The texts a program shows, read through the desktop's accessibility bus (AT-SPI).

  accessible_texts.py tree PID           one line: every object of the program on screen now
  accessible_texts.py shown PID SECONDS  "ready", then a line for each object of the program that
                                         comes on screen within SECONDS, with all it holds

A pop-up menu is no child of the program's tree, so it is only seen as it comes on screen.
A line is a JSON list of objects, each with its role, name, text and place on the screen (x, y,
w, h), an object before those it holds.
"""
import json
import sys

import pyatspi
from gi.repository import GLib


def describe(node):
    interfaces = pyatspi.listInterfaces(node)
    text = node.queryText().getText(0, -1) if "Text" in interfaces else ""
    x, y, w, h = 0, 0, 0, 0
    if "Component" in interfaces:
        x, y, w, h = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return {"role": node.getRoleName(), "name": node.name, "text": text,
            "x": x, "y": y, "w": w, "h": h}


def collect(node, only_showing, found):
    if only_showing and not node.getState().contains(pyatspi.STATE_SHOWING):
        return found
    found.append(describe(node))
    for i in range(node.childCount):
        child = node[i]
        if child is not None:
            collect(child, only_showing, found)
    return found


def emit(node, only_showing):
    print(json.dumps(collect(node, only_showing, []), ensure_ascii=False), flush=True)


def program(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def tree(pid):
    app = program(pid)
    if app is None:
        sys.exit(f"no accessible program with pid {pid}")
    emit(app, only_showing=True)


def shown(pid, seconds):
    def on_showing(event):
        if event.detail1 == 1 and event.source is not None and \
                event.source.get_process_id() == pid:
            emit(event.source, only_showing=False)

    pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
    GLib.timeout_add(int(seconds * 1000), pyatspi.Registry.stop)
    print("ready", flush=True)
    pyatspi.Registry.start()


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "tree":
        tree(int(sys.argv[2]))
    elif len(sys.argv) == 4 and sys.argv[1] == "shown":
        shown(int(sys.argv[2]), float(sys.argv[3]))
    else:
        sys.exit(__doc__)
