"""Reads what Orca said from its debug log (orca --debug-file), in order.

Orca writes each utterance as one entry:
    HH:MM:SS.ffffff - SPEECH OUTPUT: 'text'{voice}             Orca 43
    HH:MM:SS.ffffff - SPEECH OUTPUT: 'text' voice=... {voice}  Orca 43, another voice than the default
    HH:MM:SS.ffffff - SPEECH OUTPUT: 'text' ACSS(...)          Orca 48 and later (whatever follows the
                                                               closing quote is the voice)
A newline inside the text continues the entry on lines indented by 18 spaces. The text may hold
quotes itself, so an entry's text runs to the last quote of the entry.

    python3 tests/a11y/orca_log.py LOG      prints the utterances, one a line
"""
import re
import sys

_ENTRY = re.compile(r"^\d\d:\d\d:\d\d\.\d+ - ")
_SPEECH = re.compile(r"^\d\d:\d\d:\d\d\.\d+ - SPEECH OUTPUT: '(.*)$", re.S)
# What may follow the text's closing quote: nothing, a voice's name, the voice's settings (a dict in
# Orca 43, "ACSS(...)" or a dict in later ones).
_VOICE = re.compile(r"(\s*voice=\S+)?\s*(\{.*\}|ACSS\(.*\)|[A-Za-z]*\(.*\))?\s*$", re.S)
_CONTINUED = " " * 18
# Orca says the role of what it presents first (in the English the session runs in).
ROLE_WORDS = ("notification ", "alert ")


def entries(lines):
    """Joins each timestamped entry with its continuation lines."""
    entry = None
    for line in lines:
        line = line.rstrip("\n")
        if _ENTRY.match(line):
            if entry is not None:
                yield entry
            entry = line
        elif entry is not None and line.startswith(_CONTINUED):
            entry += "\n" + line[len(_CONTINUED):]
        else:  # a line of another kind (a traceback, a banner) ends the entry
            if entry is not None:
                yield entry
            entry = None
    if entry is not None:
        yield entry


def _text(rest):
    """The text up to its closing quote: the first quote after which only a voice follows."""
    quote = rest.find("'")
    while quote >= 0:
        if _VOICE.fullmatch(rest, quote + 1):
            return rest[:quote]
        quote = rest.find("'", quote + 1)
    return rest  # cut short (a log that ended mid-entry): keep what there is


def utterances(lines):
    """The texts Orca spoke, in order."""
    spoken = []
    for entry in entries(lines):
        match = _SPEECH.match(entry)
        if match:
            spoken.append(_text(match.group(1)))
    return spoken


def read(path):
    with open(path, encoding="utf-8", errors="replace") as log:
        return utterances(log)


def normalised(text):
    return " ".join(text.split())


def _without_role(text):
    for word in ROLE_WORDS:
        if text.startswith(word):
            return text[len(word):]
    return text


def spoken_in_order(spoken, openings):
    """Checks that each opening begins some utterance, each after the one before.

    Returns None when they all were, else the first opening not spoken (after the earlier ones).
    """
    position = 0
    said = [normalised(s) for s in spoken]
    for opening in openings:
        want = normalised(opening)
        for index in range(position, len(said)):
            if _without_role(said[index]).startswith(want):
                position = index + 1
                break
        else:
            return opening
    return None


if __name__ == "__main__":
    for text in read(sys.argv[1]):
        print(text.replace("\n", "\\n"))
