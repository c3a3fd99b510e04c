#!/usr/bin/python3
"""Reading Orca's debug log: entries of Orca 43 and of later Orcas, and the in-order check."""
import unittest

import orca_log

# Excerpts in the forms the two Orcas write; the 48 line is the form of its speech.py.
LOG_43 = """\
20:38:31.429888 - SPEECH OUTPUT: 'Screen reader on.'{'established': False}
20:38:31.434275 - SPEECH DISPATCHER: Speaking '<speak>Screen reader on.</speak>'
                  ORCA rate 5.0, pitch 5.0, volume 5.0, language en, punctuation: NONE
20:38:32.363468 - SPEECH OUTPUT: 'Story read only text.' voice=system{'established': False, 'family': {'name': 'en'}}
20:38:33.650862 - SPEECH OUTPUT: 'notification The warden's 'key' is gone.
                  
                  Game Over'{'established': False}
Traceback (most recent call last):
20:38:36.160106 - SPEECH OUTPUT: 'Screen reader off.'
"""
LOG_48 = """\
09:01:02.000001 - SPEECH OUTPUT: 'Qorvane, v1.0 frame' {'family': {'name': 'en'}, 'rate': 50}
09:01:03.000001 - SPEECH OUTPUT: 'It's a 'trap'' {}
09:01:04.000001 - SPEECH OUTPUT: 'cut short
"""


class ReadTest(unittest.TestCase):
    def test_utterances(self):
        cases = [
            (LOG_43, ["Screen reader on.", "Story read only text.",
                      "notification The warden's 'key' is gone.\n\nGame Over", "Screen reader off."]),
            (LOG_48, ["Qorvane, v1.0 frame", "It's a 'trap'", "cut short"]),
            ("", []),
        ]
        for log, want in cases:
            with self.subTest(log=log[:40]):
                self.assertEqual(orca_log.utterances(log.splitlines(keepends=True)), want)


class InOrderTest(unittest.TestCase):
    SPOKEN = ["Screen reader on.", "Qorvane, v1.0 frame.", "You stand in a  cold hall.",
              "notification The floor gives way.", "notification You stand in a cold hall."]

    def test_cases(self):
        cases = [
            (["You stand in a cold", "The floor gives", "You stand in a cold"], None),
            (["The floor gives", "You stand"], None),
            (["The floor gives", "The floor gives"], "The floor gives"),   # spoken once only
            (["You stand in a cold hall.", "Screen reader on."], "Screen reader on."),  # order
            (["cold hall"], "cold hall"),                                   # not an opening
            ([], None),
        ]
        for openings, missing in cases:
            with self.subTest(openings=openings):
                self.assertEqual(orca_log.spoken_in_order(self.SPOKEN, openings), missing)


if __name__ == "__main__":
    unittest.main()
