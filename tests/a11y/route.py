#!/usr/bin/python3
"""Plays a route to an ending through the accessibility tree alone, by the buttons' "click" actions.

Every move must change the passage and show a notification holding the new passage; the route
goes through a losing room, whose only choice restarts the story at the first passage, and ends
where the ending mark shows and no choice is left. Run under `session.sh --orca LOG`, Orca is then
stopped and its log must hold the opening of every new passage, in order.
"""
import os
import time

import books
import orca_log
import tree
from tree import Failure


def opening(text, length=60):
    """The passage's first words, as far as a whole word fits in length characters."""
    text = " ".join(text.split())
    return text if len(text) <= length else text[:length].rsplit(" ", 1)[0]


def main():
    _name, book = books.book()
    orca = bool(os.environ.get("QORVANE_A11Y_ORCA_PID"))
    # Orca takes the events in its own time and drops what is still queued when it is stopped; a
    # reader also waits for the speech. Nothing outside Orca tells when it has caught up.
    settle = float(os.environ.get("QORVANE_A11Y_SETTLE", "1.5" if orca else "0"))
    frame = tree.frame(tree.find_app())
    time.sleep(settle)
    first = tree.passage_text(frame)
    passage = first
    # When the game opens: the window's title, then the opening passage.
    spoken_wanted = [book["title"], opening(first)]
    lost = restarted = False
    for step, label in enumerate(book["route"], 1):
        where = f'move {step} ("{label}")'
        tree.press(frame, label)
        try:
            new = tree.wait_passage_change(frame, passage)
        except Failure as failure:
            raise Failure(f"{where}: {failure}")
        if tree.notification_text(frame) is not None or step == 1:
            note = tree.wait_for(f"{where}: a notification with the new passage",
                                 lambda: tree.notification_text(frame), timeout=5)
            said, shown = " ".join(note.split()), " ".join(new.split())
            if said != shown:
                at = next((i for i, (a, b) in enumerate(zip(said, shown)) if a != b), min(len(said), len(shown)))
                raise Failure(f"{where}: the notification and the passage part at character {at} of "
                              f"{len(said)} and {len(shown)}: {said[max(0, at - 40):at + 60]!r} "
                              f"against {shown[max(0, at - 40):at + 60]!r}")
        if label == books.RESTART:
            # The first screen has the title and the introduction before the first room's passage.
            if " ".join(new.split())[:200] not in " ".join(first.split()):
                raise Failure(f"{where}: the restart did not bring back the first passage: {new[:80]!r}")
            restarted = lost
        elif tree.choice_labels(frame) == [books.RESTART]:
            lost = True
        passage = new
        spoken_wanted.append(opening(new))
        time.sleep(settle)
    if not (lost and restarted):
        raise Failure("the route went through no losing room and its restart")
    if book["ending_mark"] not in passage or tree.choice_labels(frame):
        raise Failure(f"the route did not end: choices {tree.choice_labels(frame)}, passage ends {passage[-80:]!r}")

    if orca:
        spoken = orca_log.read(tree.stop_orca())
        missing = orca_log.spoken_in_order(spoken, spoken_wanted)
        if missing:
            tail = "\n  ".join(s[:100] for s in spoken[-8:])
            raise Failure(f"Orca did not speak {missing!r} in its turn; it last said:\n  {tail}")


if __name__ == "__main__":
    tree.run(main)
