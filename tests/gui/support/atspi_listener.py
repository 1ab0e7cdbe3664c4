#!/usr/bin/python3
# Listens on the accessibility bus as a screen reader would and prints one JSON line for each
# newly added alert (AT-SPI role "notification" or "alert") with its text, and for each named
# object found while reading the applications' trees ({"named": ..., "role": ...}). Prints
# {"ready": true} once it listens.
#
# Like a screen reader it reads the trees, once a second until it has read a web page: the web
# view builds its page's tree only for a reader that asks for it, and reports changes only in a
# tree that exists.
import json
import sys

import pyatspi
from gi.repository import GLib

ANNOUNCING_ROLES = {pyatspi.ROLE_NOTIFICATION, pyatspi.ROLE_ALERT}
seen_names = set()


def say(line):
    print(json.dumps(line), flush=True)


def text_of(accessible):
    try:
        return accessible.queryText().getText(0, -1)
    except NotImplementedError:
        return accessible.name


def on_children_changed(event):
    child = event.any_data
    try:
        if child is None or child.getRole() not in ANNOUNCING_ROLES:
            return
        say({"role": child.getRoleName(), "text": text_of(child)})
    except Exception as error:  # the child may be gone already
        say({"error": str(error)})


def read_tree(accessible, depth=0):
    if accessible is None or depth > 40:
        return
    try:
        name = accessible.name
        role = accessible.getRoleName()
        if name and (name, role) not in seen_names:
            seen_names.add((name, role))
            say({"named": name, "role": role})
        for index in range(accessible.childCount):
            read_tree(accessible.getChildAtIndex(index), depth + 1)
    except Exception:
        pass  # parts of a tree may go while it is read


def read_all():
    read_tree(pyatspi.Registry.getDesktop(0))
    # Keep reading (return True) until a page's document has been read through.
    return not any(role == "document web" for _, role in seen_names)


pyatspi.Registry.registerEventListener(on_children_changed, "object:children-changed:add")
GLib.timeout_add(1000, read_all)
say({"ready": True})
pyatspi.Registry.start()
