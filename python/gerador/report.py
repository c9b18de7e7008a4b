"""A study's picture and table, from the rows gerador-tour --tsv writes
(or the study scripts, which add their own columns to the same).

    python3 -m gerador.report STUDY.tsv... [-o study.png|study.svg] [--markdown]

The picture has two panels: the mean gap to the bound in percent by the
number of cities, one line per tour name (the solver's: "lk" for
n200-s5.lk.tour, "opt" for gerador-batch's optimal tours), its bars from
the least gap to the largest; and the share of each solver's tours that
are proven optimal. --markdown prints the summary by n that
gerador-tour --summary prints, as a Markdown table; without -o it draws
nothing. Drawing needs matplotlib (Debian: python3-matplotlib).
"""

import argparse
import csv
import os
import sys

from . import _core

PROGRAM = "gerador.report"
# The picture: inches, and dots per inch.
FIGURE_SIZE = (10, 4)
DPI = 100
NEEDED = ("instance", "n", "tour", "valid", "length", "bound")


class StudyFault(Exception):
    """A file that is not a study's rows."""


def read_rows(paths):
    """Every row of the files, as dicts by the header's names."""
    rows = []
    for path in paths:
        with open(path, newline="", encoding="utf-8") as f:
            reader = csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE)
            missing = [name for name in NEEDED
                       if name not in (reader.fieldnames or [])]
            if missing:
                raise StudyFault(f"{path}: no column {', '.join(missing)}: "
                                 "give the rows of gerador-tour --tsv, with "
                                 "their header")
            for line, row in enumerate(reader, start=2):
                if not row["n"]:
                    # Nothing was measured of it: say so, not count it.
                    print(f"{PROGRAM}: {path}: line {line}: {row['instance']} "
                          f"was not checked ({row.get('fault') or 'no n'}), "
                          "left out", file=sys.stderr)
                    continue
                try:
                    row["n"] = int(row["n"])
                    row["bound"] = int(row["bound"])
                    row["length"] = int(row["length"] or 0)
                except ValueError as fault:
                    raise StudyFault(f"{path}: line {line}: {fault}") from None
                rows.append(row)
    return rows


def summary(rows):
    """The summary's columns and its rows of text, by n."""
    return _core.summarize([
        (row["instance"], row["n"], row["tour"] != "",
         row["valid"] == "yes", row["length"], row["bound"])
        for row in rows])


def markdown(rows):
    columns, table = summary(rows)
    lines = ["| " + " | ".join(columns) + " |",
             "|" + "|".join("---:" for _ in columns) + "|"]
    lines += ["| " + " | ".join(fields) + " |" for fields in table]
    return "\n".join(lines) + "\n"


def series(rows):
    """For each tour name, by n: the gaps in percent of its valid tours,
    its tours, and those proven optimal."""
    by_name = {}
    for row in rows:
        if not row["tour"]:
            continue
        name = _core.tour_name(row["instance"], row["tour"]) or "tour"
        of_n = by_name.setdefault(name, {}).setdefault(
            row["n"], {"gaps": [], "tours": 0, "optimal": 0})
        of_n["tours"] += 1
        if row["valid"] == "yes":
            gap = row["length"] - row["bound"]
            of_n["gaps"].append(100 * gap / row["bound"] if row["bound"]
                                else 0.0)
            of_n["optimal"] += gap == 0
    return by_name


def draw(rows, path):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    figure, (gaps, optimal) = plt.subplots(1, 2, figsize=FIGURE_SIZE)
    for name, by_n in sorted(series(rows).items()):
        sizes = sorted(by_n)
        measured = [n for n in sizes if by_n[n]["gaps"]]
        means = [sum(by_n[n]["gaps"]) / len(by_n[n]["gaps"])
                 for n in measured]
        below = [mean - min(by_n[n]["gaps"])
                 for mean, n in zip(means, measured)]
        above = [max(by_n[n]["gaps"]) - mean
                 for mean, n in zip(means, measured)]
        gaps.errorbar(measured, means, yerr=[below, above], marker="o",
                      capsize=3, label=name)
        optimal.plot(sizes, [100 * by_n[n]["optimal"] / by_n[n]["tours"]
                             for n in sizes], marker="o", label=name)
    gaps.set(xlabel="cities", ylabel="gap to the bound (%)",
             title="Mean gap, least to largest")
    optimal.set(xlabel="cities", ylabel="tours proven optimal (%)",
                title="Proven optimal", ylim=(-5, 105))
    for axes in (gaps, optimal):
        axes.grid(True, alpha=0.3)
        axes.legend()
    figure.tight_layout()
    figure.savefig(path, dpi=DPI)
    plt.close(figure)


def main(argv=None):
    parser = argparse.ArgumentParser(
        prog=f"python3 -m {PROGRAM}",
        description="Draws a study's gaps by size, one series per solver, "
                    "and prints its summary.")
    parser.add_argument("studies", nargs="+", metavar="STUDY.tsv",
                        help="rows of gerador-tour --tsv")
    parser.add_argument("-o", dest="output", metavar="FILE",
                        help="the picture, .png or .svg (default: the first "
                             "STUDY's name with .png, unless --markdown)")
    parser.add_argument("--markdown", action="store_true",
                        help="print the summary by n as a Markdown table")
    options = parser.parse_args(argv)
    output = options.output
    if output is None and not options.markdown:
        output = os.path.splitext(options.studies[0])[0] + ".png"
    if output is not None and not output.endswith((".png", ".svg")):
        parser.error(f"{output}: give a .png or .svg file")
    try:
        rows = read_rows(options.studies)
    except (OSError, StudyFault, UnicodeDecodeError) as fault:
        print(f"{PROGRAM}: {fault}", file=sys.stderr)
        return 1
    if not rows:
        print(f"{PROGRAM}: no instance in {', '.join(options.studies)}",
              file=sys.stderr)
        return 1
    if options.markdown:
        sys.stdout.write(markdown(rows))
    if output is not None:
        try:
            import matplotlib  # noqa: F401
        except ImportError:
            print(f"{PROGRAM}: drawing needs matplotlib, which is not "
                  "installed (Debian: apt install python3-matplotlib)",
                  file=sys.stderr)
            return 1
        try:
            draw(rows, output)
        except OSError as fault:
            print(f"{PROGRAM}: cannot write {output}: {fault.strerror}",
                  file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
