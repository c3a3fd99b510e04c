#!/usr/bin/python3
"""The first screen as a screen reader reads it: the frame, the passage, the picture, the buttons.

    tests/a11y/session.sh -- sh -c 'build/qorvane & exec /usr/bin/python3 tests/a11y/first_screen.py'
"""
import re

import pyatspi

import books
import tree
from tree import Failure


def check_passage(root, toolkit):
    story = tree.passage(root)
    if story.name != "Story":
        raise Failure(f'the passage is named "{story.name}", not "Story"')
    wanted = [pyatspi.STATE_MULTI_LINE, pyatspi.STATE_SHOWING]
    if toolkit.lower() != "gtk":  # GTK 3's read-only text view says only that it is not editable
        wanted.append(pyatspi.STATE_READ_ONLY)
    missing = [pyatspi.stateToString(s) for s in wanted if not tree.has_state(story, s)]
    if missing or tree.has_state(story, pyatspi.STATE_EDITABLE):
        raise Failure(f"the passage lacks states {missing} or is editable")
    text = story.queryText()
    whole = text.getText(0, text.characterCount)
    if len(whole.strip()) < 40:
        raise Failure(f"the passage is nearly empty: {whole!r}")
    if not 0 <= text.caretOffset <= text.characterCount:
        raise Failure(f"the caret is at {text.caretOffset}, outside 0..{text.characterCount}")
    # A reader's magnifier and Orca's flat review need each character's place on the screen.
    frame_box = story.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    x, y, w, h = text.getCharacterExtents(0, pyatspi.DESKTOP_COORDS)
    if w <= 0 or h <= 0 or not (frame_box.x <= x < frame_box.x + frame_box.width
                                and frame_box.y <= y < frame_box.y + frame_box.height):
        raise Failure(f"the first character's extents {x},{y} {w}x{h} are not inside the passage {frame_box}")
    return whole


def check_picture(root):
    image = tree.picture(root)
    if image.name != "Illustration":
        raise Failure(f'the picture is named "{image.name}", not "Illustration"')
    description = image.queryImage().imageDescription.strip()
    sentences = [s for s in re.split(r"(?<=[.!?])\s+", description) if s]
    if not 1 <= len(sentences) <= 2 or not description.endswith((".", "!", "?")):
        raise Failure(f"the picture's description is not one or two sentences: {description!r}")


def check_buttons(root, want_choices):
    got = tree.labels(root)
    want = want_choices + list(tree.FIXED_BUTTONS)
    if got != want:
        raise Failure(f"buttons top to bottom are {got}, expected {want}")
    for b in tree.buttons(root):
        action = b.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if names != ["click"]:
            raise Failure(f'button "{b.name}" has actions {names}, expected ["click"]')
        tree.centre(b)  # fails on empty extents


def main():
    name, book = books.book()
    app = tree.find_app()
    frame = tree.frame(app)
    if frame.name != book["title"]:
        raise Failure(f'the frame is named "{frame.name}", expected "{book["title"]}"')
    frames = [c for c in app if c.getRole() == pyatspi.ROLE_FRAME]
    if len(frames) != 1:
        raise Failure(f"the application has {len(frames)} frames, expected one")
    toolkit = app.get_toolkit_name()
    check_passage(frame, toolkit)
    check_picture(frame)
    check_buttons(frame, book["first_choices"])


if __name__ == "__main__":
    tree.run(main)
