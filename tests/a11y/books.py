"""What the tree scripts expect of each book they can run against: the game, or the GTK stand-in."""
import os

RESTART = "Restart the story and try again."

BOOKS = {
    "game": {
        "title": "Qorvane, v1.0",
        "first_choices": ["Continue the adventure..."],
        # The shortest way to the best ending, with a detour into a losing room and its restart.
        "route": [
            "Continue the adventure...",
            "Slit through the tape on the box's top flaps with the box-knife",
            "Leave the switches alone and peel the silver foil away from the panel to see what the rest of the device looks like",
            "Smash the control board before it can finish counting",
            RESTART,
            "Continue the adventure...",
            "Slit through the tape on the box's top flaps with the box-knife",
            "Leave the switches alone and peel the silver foil away from the panel to see what the rest of the device looks like",
            "Ignore the letter and cut the leads to the transmitter's antenna",
            "Answer that you have restarted fewer than four times: run for the street",
        ],
        "ending_mark": "Game Over",
        "click": "Continue the adventure...",
    },
    "standin": {
        "title": "Qorvane, v1.0",
        "first_choices": ["Go north", "Go east"],
        "route": ["Go north", RESTART, "Go east"],
        "ending_mark": "Game Over",
        "click": "Go east",
    },
}


def book():
    name = os.environ.get("QORVANE_A11Y_BOOK", "game")
    return name, BOOKS[name]
