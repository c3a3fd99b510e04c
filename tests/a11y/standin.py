#!/usr/bin/python3
"""A three-room gamebook in GTK 3 with the game's accessible tree, to check the a11y harness itself.

Same shape as the game's tree: a frame titled "Qorvane, v1.0" holding a read-only multi-line text
named "Story", an image named "Illustration" with a description, the choice buttons, the two fixed
buttons, and a notification that is shown after every move with the new passage. The application is
named "Qorvane" unless --name says otherwise, so the tree scripts run against it unchanged:

    tests/a11y/session.sh -- tests/a11y/standin.py --then tests/a11y/first_screen.py
"""
import argparse
import os
import subprocess
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Atk", "1.0")
from gi.repository import Atk, GLib, Gtk  # noqa: E402

# room: (passage, description of its plate, [(label, next room)])
ROOMS = {
    "hall": ("You stand in a cold stone hall. A draught comes from the north; a door creaks to the east.",
             "A bare hall lit by one torch. Two ways lead out.",
             [("Go north", "pit"), ("Go east", "vault")]),
    "pit": ("The floor gives way and you fall into a pit. Your adventure ends here.",
            "A dark shaft with a broken floor above it.",
            [("Restart the story and try again.", "hall")]),
    "vault": ("Gold glitters all around you. You have found the treasure and won the game.\n\nGame Over",
              "A vault heaped with coins.",
              []),
}


MUTE = False  # --mute: no notification after a move, a fault the route script must catch


class Book(Gtk.Window):
    def __init__(self):
        super().__init__(title="Qorvane, v1.0")
        self.set_default_size(800, 600)
        self.connect("destroy", Gtk.main_quit)
        box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL, spacing=4)
        self.add(box)

        self.buffer = Gtk.TextBuffer()
        self.story = Gtk.TextView(buffer=self.buffer, editable=False, wrap_mode=Gtk.WrapMode.WORD)
        self.story.set_size_request(-1, 200)
        self.story.get_accessible().set_name("Story")
        box.pack_start(self.story, True, True, 0)

        self.picture = Gtk.Image.new_from_icon_name("image-x-generic", Gtk.IconSize.DIALOG)
        self.picture.get_accessible().set_name("Illustration")
        self.picture.get_accessible().set_role(Atk.Role.IMAGE)  # GTK says "icon"
        box.pack_start(self.picture, False, False, 0)

        self.choices = Gtk.Box(orientation=Gtk.Orientation.VERTICAL, spacing=2)
        box.pack_start(self.choices, False, False, 0)
        for label in ("Visit our web site", "Instructions"):
            box.pack_start(Gtk.Button(label=label), False, False, 0)

        # What the game's module does with ROLE_NOTIFICATION: shown anew after every move.
        self.notice = Gtk.Label()
        self.notice.get_accessible().set_role(Atk.Role.NOTIFICATION)
        self.notice.set_no_show_all(True)
        box.pack_start(self.notice, False, False, 0)

        self.enter("hall", announce=False)

    def enter(self, room, announce=True):
        passage, plate, exits = ROOMS[room]
        self.buffer.set_text(passage)
        self.picture.get_accessible().set_image_description(plate)
        for child in self.choices.get_children():
            self.choices.remove(child)
        for label, target in exits:
            button = Gtk.Button(label=label)
            button.connect("clicked", lambda _b, t=target: self.enter(t))
            self.choices.pack_start(button, False, False, 0)
            button.show()
        if announce and not MUTE:
            self.notice.hide()
            self.notice.set_text(passage)
            self.notice.show()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--name", default="Qorvane", help="the application's accessible name")
    parser.add_argument("--show-after", type=int, default=1000, metavar="MS",
                        help="show the window this long after start-up (0 to see the lost title)")
    parser.add_argument("--then", nargs=argparse.REMAINDER, default=None,
                        help="run this command once the window shows; exit with its status")
    parser.add_argument("--mute", action="store_true", help="show no notification after a move")
    args = parser.parse_args()
    global MUTE
    MUTE = args.mute
    GLib.set_prgname(args.name)
    GLib.set_application_name(args.name)
    book = Book()
    def show():
        book.show_all()
        return False
    # Shown at once, the window's first window:activate goes out before the accessibility bridge
    # has learnt that Orca listens, and is dropped: Orca would not speak the title.
    GLib.timeout_add(args.show_after, show)
    status = [0]
    if args.then:
        def run():
            # The checking program runs beside the main loop, which must go on answering it.
            proc = subprocess.Popen(args.then, env=dict(os.environ, QORVANE_A11Y_BOOK="standin"))
            GLib.child_watch_add(GLib.PRIORITY_DEFAULT, proc.pid,
                                 lambda _pid, code: (status.__setitem__(0, os.waitstatus_to_exitcode(code)),
                                                     Gtk.main_quit()))
            return False
        GLib.idle_add(run)
    Gtk.main()
    return status[0]


if __name__ == "__main__":
    sys.exit(main())
