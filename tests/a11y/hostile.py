#!/usr/bin/python3
"""Clients that lean on the game's tree: a flood of queries, presses on stale objects, a burst of
presses, and the screen reader's switch turned on only after the game has started.

    hostile.py flood | stale | burst | switch-later PROPERTY

Each case runs inside tests/a11y/session.sh with the game started beside it (switch-later with
session.sh --switch none).
"""
import subprocess
import sys
import time

import pyatspi

import books
import tree
from tree import Failure

FIRST = "Continue the adventure..."


def flood():
    """Thousands of queries of every kind, some out of range: the game answers all, and a press
    still moves it at once."""
    frame = tree.frame(tree.find_app())
    text = tree.passage(frame).queryText()
    n = text.characterCount
    started = time.monotonic()
    for i in range(1500):
        offset = (i * 37) % (n + 20) - 10  # some before the start and past the end
        text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)
        text.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
        text.getText(offset, offset + 50)
        text.getOffsetAtPoint(offset, offset, pyatspi.DESKTOP_COORDS)
        frame.getChildAtIndex(i % 12)
    took = time.monotonic() - started
    before = tree.passage_text(frame)
    tree.press(frame, FIRST)
    tree.wait_passage_change(frame, before, timeout=2)
    print(f"7500 queries in {took:.2f}s, then a press moved the game")


def stale():
    """A button kept from a room that has been left: its click does nothing and says so, and it
    is no longer showing."""
    frame = tree.frame(tree.find_app())
    old = tree.button(frame, FIRST)
    before = tree.passage_text(frame)
    tree.press(frame, FIRST)
    after = tree.wait_passage_change(frame, before)
    time.sleep(0.3)
    try:
        refused = not old.queryAction().doAction(0)
    except Exception:  # the object may be gone from the bridge altogether
        refused = True
    if not refused:
        raise Failure("a click on a button of the room left behind was taken")
    time.sleep(0.3)
    if tree.passage_text(frame) != after:
        raise Failure("a click on a button of the room left behind moved the game")
    if tree.has_state(old, pyatspi.STATE_SHOWING):
        raise Failure("a button of the room left behind still says it is showing")


def burst():
    """100 presses on one button as fast as a client can send them: one move, as 100 clicks on
    a button that is gone after the first would make, and the next room's buttons untouched."""
    frame = tree.frame(tree.find_app())
    target = tree.button(frame, FIRST).queryAction()
    before = tree.passage_text(frame)
    for _ in range(100):
        try:
            target.doAction(0)
        except Exception:
            pass
    after = tree.wait_passage_change(frame, before)
    time.sleep(1)
    if tree.passage_text(frame) != after:
        raise Failure("a burst of presses on one button made more than one move")
    wanted = books.book()[1]["route"][1]
    if wanted not in tree.choice_labels(frame):
        raise Failure(f"after the burst the room's choices are {tree.choice_labels(frame)}")


def switch_later(prop):
    """The game first, the screen reader's switch afterwards: the game appears on the tree."""
    time.sleep(1.5)  # the game is up and watching
    subprocess.run(["dbus-send", "--session", "--dest=org.a11y.Bus", "--print-reply", "/org/a11y/bus",
                    "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", f"string:{prop}",
                    "variant:boolean:true"], check=True, stdout=subprocess.DEVNULL)
    started = time.monotonic()
    frame = tree.frame(tree.find_app(timeout=10))
    if FIRST not in tree.choice_labels(frame):
        raise Failure(f"the first room's choices are {tree.choice_labels(frame)}")
    print(f"on the tree {time.monotonic() - started:.2f}s after {prop} was turned on")


def main():
    cases = {"flood": flood, "stale": stale, "burst": burst}
    if len(sys.argv) == 3 and sys.argv[1] == "switch-later":
        switch_later(sys.argv[2])
    elif len(sys.argv) == 2 and sys.argv[1] in cases:
        cases[sys.argv[1]]()
    else:
        raise Failure(f"usage: {sys.argv[0]} flood | stale | burst | switch-later PROPERTY")


if __name__ == "__main__":
    tree.run(main)
