"""What a screen reader sees of the game, read from the desktop's accessibility tree (pyatspi).

Used by the scripts beside it, which run inside tests/a11y/session.sh with /usr/bin/python3.
Any failure raises Failure; run() turns it into a message on stderr and exit status 1.
"""
import os
import signal
import sys
import time

import pyatspi

APP_NAME = os.environ.get("QORVANE_A11Y_APP", "Qorvane")
FIXED_BUTTONS = ("Visit our web site", "Instructions")


class Failure(Exception):
    pass


def run(main):
    """Runs a test script's main(); a Failure ends it with status 1 and the reason."""
    name = os.path.basename(sys.argv[0])
    try:
        main()
    except Failure as failure:
        print(f"FAIL {name}: {failure}", file=sys.stderr)
        sys.exit(1)
    print(f"PASS {name}")


def wait_for(what, probe, timeout=10.0, step=0.05):
    """Polls probe() until it returns something true; returns that, or fails naming what."""
    end = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = probe()
            if value:
                return value
        except Exception as error:  # a node may go away under us while the game redraws
            last_error = error
        if time.monotonic() > end:
            extra = f" (last error: {last_error})" if last_error else ""
            raise Failure(f"waited {timeout:g}s for {what}{extra}")
        time.sleep(step)


def find_app(name=APP_NAME, timeout=20.0):
    """The application of that name on the desktop, once it has a showing frame."""
    def probe():
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == name and frame(app, required=False):
                return app
        return None
    return wait_for(f'an application named "{name}" with a showing frame', probe, timeout)


def has_state(obj, state):
    return obj.getState().contains(state)


def frame(app, required=True):
    app.clear_cache()
    for child in app:
        if child is not None and child.getRole() == pyatspi.ROLE_FRAME and has_state(child, pyatspi.STATE_SHOWING):
            return child
    if required:
        raise Failure(f'"{app.name}" has no showing frame')
    return None


def descendants(obj, fresh=True):
    """Depth-first, in the tree's order (top to bottom for the game's column of buttons).

    libatspi keeps what it learnt of the tree and corrects it from events, which only a main loop
    would read: a script without one forgets it all first, or it sees the buttons of rooms past.
    """
    if fresh:
        obj.clear_cache()
    for child in obj:
        if child is None:
            continue
        yield child
        yield from descendants(child, fresh=False)


def only(root, role, what):
    found = [o for o in descendants(root) if o.getRole() == role]
    if len(found) != 1:
        raise Failure(f"expected one {what} ({pyatspi.Role(role).value_nick if hasattr(pyatspi.Role(role), 'value_nick') else role}), found {len(found)}")
    return found[0]


def passage(root):
    return only(root, pyatspi.ROLE_TEXT, "story text")


def passage_text(root):
    # To the end in one call: a count asked for first may be the last passage's, and the text
    # asked for after it the next passage's first characters.
    return passage(root).queryText().getText(0, -1)


def picture(root):
    return only(root, pyatspi.ROLE_IMAGE, "picture")


def picture_description(root):
    return picture(root).queryImage().imageDescription


def buttons(root):
    """The showing push buttons in order: the choices, then the two fixed buttons."""
    return [o for o in descendants(root)
            if o.getRole() == pyatspi.ROLE_PUSH_BUTTON and has_state(o, pyatspi.STATE_SHOWING)]


def labels(root):
    return [b.name for b in buttons(root)]


def choice_labels(root):
    return [label for label in labels(root) if label not in FIXED_BUTTONS]


def button(root, label, timeout=5.0):
    """The one showing button of that label, waited for: the game may still be laying out a room."""
    try:
        return wait_for(f'one showing button "{label}"',
                        lambda: (lambda m: m[0] if len(m) == 1 else None)([b for b in buttons(root) if b.name == label]),
                        timeout)
    except Failure:
        raise Failure(f'found no one showing button "{label}" in {timeout:g}s; buttons: {labels(root)}')


def press(root, label):
    """Presses a button through its "click" action, as a screen reader's user does."""
    target = button(root, label)
    action = target.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "click" not in names:
        raise Failure(f'button "{label}" has no "click" action, only {names}')
    if not action.doAction(names.index("click")):
        raise Failure(f'button "{label}" refused its "click" action')


def centre(obj):
    box = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if box.width <= 0 or box.height <= 0:
        raise Failure(f'"{obj.name}" has empty extents {box.x},{box.y} {box.width}x{box.height}')
    return box.x + box.width // 2, box.y + box.height // 2


def click(root, label):
    """Clicks button 1 at the button's centre, where the tree says it is on the screen."""
    x, y = centre(button(root, label))
    pyatspi.Registry.generateMouseEvent(x, y, "b1c")
    return x, y


def wait_passage_change(root, before, timeout=10.0):
    """The new passage, once it differs from before."""
    return wait_for("the passage to change", lambda: (lambda t: t if t != before else None)(passage_text(root)),
                    timeout)


def notification_text(root):
    """The text of the showing notification, or None."""
    for o in descendants(root):
        if o.getRole() == pyatspi.ROLE_NOTIFICATION and has_state(o, pyatspi.STATE_SHOWING):
            if "Text" in o.get_interfaces():
                return o.queryText().getText(0, -1)
            return o.name
    return None


def stop_orca(timeout=10.0):
    """Ends the session's Orca with TERM, its orderly way out, so that its log is written."""
    pid = os.environ.get("QORVANE_A11Y_ORCA_PID")
    if not pid:
        raise Failure("no Orca in this session (run it with tests/a11y/session.sh --orca LOG)")
    try:
        os.kill(int(pid), signal.SIGTERM)
    except ProcessLookupError:
        raise Failure("Orca had already ended")
    wait_for("Orca to end", lambda: not os.path.exists(f"/proc/{pid}"), timeout)
    return os.environ["QORVANE_A11Y_ORCA_LOG"]
