#!/usr/bin/env python3
"""Writes CHANGELOG.md as a Debian changelog, the one the .deb carries:
an entry per version, its items as the entry's, dated at noon UTC.

    debian_changelog.py CHANGELOG.md MAINTAINER > changelog
"""

import datetime
import re
import sys
import textwrap


def entries(text):
    """(version, date, items) for each version, newest first."""
    found = []
    for block in re.split(r"^## ", text, flags=re.M)[1:]:
        heading, _, body = block.partition("\n")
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
    for version, date, items in entries(text):
        print(f"gerador ({version}) unstable; urgency=medium\n")
        for item in items:
            print(textwrap.fill(item.replace("`", ""), width=76,
                                initial_indent="  * ",
                                subsequent_indent="    "))
        stamp = datetime.datetime(date.year, date.month, date.day, 12,
                                  tzinfo=datetime.timezone.utc)
        print(f"\n -- {maintainer}  "
              f"{stamp.strftime('%a, %d %b %Y %H:%M:%S +0000')}\n")


if __name__ == "__main__":
    main()
