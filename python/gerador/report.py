"""A study's picture and table, from the rows gerador-tour --tsv writes
(or the study scripts, which add their own columns to the same).

    python3 -m gerador.report STUDY.tsv... [-o study.png|study.svg] [--markdown]

The picture has a panel for the gap in percent by the number of cities,
on a logarithmic axis where sizes double: one series per tour name (the
solver's: "lk" for n200-s5.lk.tour, "opt" for gerador-batch's optimal
tours; with the family first, "uniform lk", where the study holds more
than one family), its point the mean and its bar the least to the largest gap, each
labelled with its count of tours, and the series set a little apart so
that none hides another. The gap is to the proven optimum where the row
gives one (the study scripts' `optimum` column), else to gerador-tour's
bound, which is the optimum wherever gerador-tour proves it. A second
panel gives the share of each solver's tours that are optimal, and a
third, where the rows have the study scripts' `seconds`, the solver's mean
time. --markdown prints the summary by family, n and solver that gerador-tour
--summary prints, as a Markdown table; without -o it draws nothing.
Drawing needs matplotlib (Debian: python3-matplotlib).
"""

import argparse
import csv
import os
import sys

from . import _core

PROGRAM = "gerador.report"
# The picture: inches a panel, and dots per inch.
PANEL_SIZE = (5, 4)
DPI = 100
# Series at one size are drawn this factor apart along the size axis.
SERIES_APART = 1.04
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
                    # The study scripts' own columns, where they are given.
                    if row.get("optimum"):
                        row["optimum"] = int(row["optimum"])
                    if row.get("seconds"):
                        row["seconds"] = float(row["seconds"])
                except ValueError as fault:
                    raise StudyFault(f"{path}: line {line}: {fault}") from None
                rows.append(row)
    return rows


def summary(rows):
    """The summary's columns and its rows of text, by n and solver."""
    return _core.summarize([
        (row["instance"], row["n"], row["tour"],
         row["valid"] == "yes", row["length"], row["bound"])
        for row in rows])


def markdown(rows):
    columns, table = summary(rows)
    lines = ["| " + " | ".join(columns) + " |",
             "|" + "|".join("---:" for _ in columns) + "|"]
    lines += ["| " + " | ".join(fields) + " |" for fields in table]
    return "\n".join(lines) + "\n"


def reference(row):
    """What a tour's gap is measured from: the proven optimum where the row
    gives one, else the bound."""
    optimum = row.get("optimum")
    return int(optimum) if optimum not in (None, "") else row["bound"]


def series(rows):
    """For each tour name, by n: the gaps in percent of its valid tours to
    their reference, its tours, those as long as the reference (optimal),
    and the solver's seconds where the rows give them. Where the rows hold
    instances of more than one family, a series is a family's and a
    name's: "uniform lk"."""
    by_name = {}
    families = {_core.family_of_instance(row["instance"]) for row in rows}
    for row in rows:
        if not row["tour"]:
            continue
        name = _core.solver_name(row["instance"], row["tour"])
        if len(families) > 1:
            name = f"{_core.family_of_instance(row['instance'])} {name}"
        of_n = by_name.setdefault(name, {}).setdefault(
            row["n"], {"gaps": [], "tours": 0, "optimal": 0, "seconds": []})
        of_n["tours"] += 1
        if row.get("seconds"):
            of_n["seconds"].append(float(row["seconds"]))
        if row["valid"] == "yes":
            best = reference(row)
            gap = row["length"] - best
            of_n["gaps"].append(100 * gap / best if best else 0.0)
            of_n["optimal"] += gap == 0
    return by_name


def apart(sizes, k, count):
    """The sizes where the k-th of count series is drawn: around the true
    size, a factor SERIES_APART between neighbours."""
    return [n * SERIES_APART ** (k - (count - 1) / 2) for n in sizes]


def draw(rows, path):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    by_name = series(rows)
    timed = any(of_n["seconds"] for by_n in by_name.values()
                for of_n in by_n.values())
    panels = 3 if timed else 2
    figure, axes = plt.subplots(
        1, panels, figsize=(PANEL_SIZE[0] * panels, PANEL_SIZE[1]))
    gaps, optimal = axes[0], axes[1]
    markers = "osD^v<>ph*"
    for k, (name, by_n) in enumerate(sorted(by_name.items())):
        style = {"marker": markers[k % len(markers)], "label": name,
                 "linestyle": ("-", "--", ":", "-.")[k % 4]}
        sizes = sorted(by_n)
        measured = [n for n in sizes if by_n[n]["gaps"]]
        means = [sum(by_n[n]["gaps"]) / len(by_n[n]["gaps"])
                 for n in measured]
        below = [mean - min(by_n[n]["gaps"])
                 for mean, n in zip(means, measured)]
        above = [max(by_n[n]["gaps"]) - mean
                 for mean, n in zip(means, measured)]
        at = apart(measured, k, len(by_name))
        line = gaps.errorbar(at, means, yerr=[below, above], capsize=3,
                             **style)
        for x, mean, n in zip(at, means, measured):
            gaps.annotate(str(len(by_n[n]["gaps"])), (x, mean), fontsize=7,
                          textcoords="offset points", xytext=(4, 4),
                          color=line[0].get_color())
        optimal.plot(apart(sizes, k, len(by_name)),
                     [100 * by_n[n]["optimal"] / by_n[n]["tours"]
                      for n in sizes], **style)
        if timed:
            timed_sizes = [n for n in sizes if by_n[n]["seconds"]]
            axes[2].plot(apart(timed_sizes, k, len(by_name)),
                         [sum(by_n[n]["seconds"]) / len(by_n[n]["seconds"])
                          for n in timed_sizes], **style)
    gaps.set(xlabel="cities", ylabel="gap to the optimum, or the bound (%)",
             title="Mean gap; bars: least to largest; labels: tours")
    optimal.set(xlabel="cities", ylabel="tours optimal (%)",
                title="Tours as long as the optimum", ylim=(-5, 105))
    if timed:
        axes[2].set(xlabel="cities", ylabel="seconds", yscale="log",
                    title="Solver's mean time")
    every_size = sorted({n for by_n in by_name.values() for n in by_n})
    for panel in axes:
        panel.set_xscale("log", base=2)
        # The sizes themselves, as the rows give them, under their points.
        panel.set_xticks(every_size, [str(n) for n in every_size])
        panel.minorticks_off()
        panel.grid(True, alpha=0.3)
        panel.legend()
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
                        help="print the summary by n and solver as a Markdown table")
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
