#!/usr/bin/python3
"""One press as the pointer makes it: button 1 clicked at the centre the tree gives for a choice.

Catches extents that are wrong (scaled, or relative to the window): the click then misses.
"""
import books
import tree
from tree import Failure


def main():
    _name, book = books.book()
    frame = tree.frame(tree.find_app())
    before = tree.passage_text(frame)
    x, y = tree.click(frame, book["click"])
    try:
        tree.wait_passage_change(frame, before, timeout=5)
    except Failure:
        raise Failure(f'a click at {x},{y}, the centre of "{book["click"]}", did not change the passage')


if __name__ == "__main__":
    tree.run(main)
