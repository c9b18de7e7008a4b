#!/usr/bin/env python3
"""Writes CHANGELOG.md as a Debian changelog, the one the .deb carries:
an entry per released version, its items as the entry's, dated at noon
UTC, and an hour later for each version released before it the same day:
Debian wants each entry dated after the one before.

    debian_changelog.py CHANGELOG.md MAINTAINER > changelog
"""

import datetime
import re
import sys
import textwrap

NOON = 12


def entries(text):
    """(version, date, items) for each version, newest first; the changes
    not yet released, under "## Unreleased", are no package's."""
    found = []
    for block in re.split(r"^## ", text, flags=re.M)[1:]:
        heading, _, body = block.partition("\n")
        if heading.strip() == "Unreleased":
            continue
        version, date = re.fullmatch(r"(\S+) - (\d{4}-\d{2}-\d{2})",
                                     heading.strip()).groups()
        items = [" ".join(item.split()) for item in
                 re.split(r"^- ", body, flags=re.M)[1:]]
        found.append((version, datetime.date.fromisoformat(date), items))
    return found


def main():
    with open(sys.argv[1]) as f:
        text = f.read()
    maintainer = sys.argv[2]
    found = entries(text)
    earlier_that_day = {}
    hours = []
    for _, date, _ in reversed(found):
        hours.append(NOON + earlier_that_day.get(date, 0))
        earlier_that_day[date] = earlier_that_day.get(date, 0) + 1
    for (version, date, items), hour in zip(found, reversed(hours)):
        print(f"gerador ({version}) unstable; urgency=medium\n")
        for item in items:
            print(textwrap.fill(item.replace("`", ""), width=76,
                                initial_indent="  * ",
                                subsequent_indent="    "))
        stamp = datetime.datetime(date.year, date.month, date.day, hour,
                                  tzinfo=datetime.timezone.utc)
        print(f"\n -- {maintainer}  "
              f"{stamp.strftime('%a, %d %b %Y %H:%M:%S +0000')}\n")


if __name__ == "__main__":
    main()
