#!/usr/bin/env python3
# The documents' links hold: every relative link in the README and the documents beside it names a
# file that is there and, with a #fragment, a heading that file has.
# Usage: links_test.py SOURCE_DIR
import os
import re
import sys

DOCUMENTS = ["README.md", "tests/README.md", "bench/README.md", "debian/README.source"]
LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*#*\s*$")


def slug(heading):
    # As the forge makes a heading's anchor: lower case, code marks and punctuation dropped,
    # spaces as hyphens.
    text = heading.strip().lower().replace("`", "")
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(path):
    found, fence = set(), False
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("```"):
                fence = not fence
            elif not fence and (m := HEADING.match(line)):
                found.add(slug(m.group(1)))
    return found


def links(path):
    fence = False
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if line.startswith("```"):
                fence = not fence
            elif not fence:
                for m in LINK.finditer(line):
                    yield number, m.group(1)


def main():
    top = sys.argv[1]
    documents = DOCUMENTS + sorted(
        "docs/" + n for n in os.listdir(os.path.join(top, "docs")) if n.endswith(".md"))
    broken = []
    checked = 0
    for document in documents:
        path = os.path.join(top, document)
        if not os.path.exists(path):
            continue
        for number, target in links(path):
            if re.match(r"^[a-z]+:", target):
                continue  # a web address or mail: not ours to check here
            checked += 1
            file_part, _, fragment = target.partition("#")
            linked = os.path.normpath(os.path.join(os.path.dirname(path), file_part)) if file_part else path
            where = f"{document}:{number}: {target}"
            if not os.path.exists(linked):
                broken.append(f"{where}: no such file")
            elif fragment and (not linked.endswith(".md") or fragment not in anchors(linked)):
                broken.append(f"{where}: no heading #{fragment} there")
    for line in broken:
        print("FAIL " + line)
    print(f"{checked} relative links checked in {len(documents)} documents, {len(broken)} broken")
    return 1 if broken or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
