"""A picture of an instance of cities in the plane, and of a tour of it.

    python3 -m gerador.plot INSTANCE [TOUR] -o FILE.png|FILE.svg|FILE.pdf
                            [--effort N]

INSTANCE is a TSPLIB file of coordinates (NODE_COORD_SECTION, as
gerador-batch -f tsplib-coords writes the uniform and clustered families,
or TSPLIB's own); a matrix of distances has no positions to draw, and is
refused. TOUR, a TSPLIB tour or the cities from 0, is drawn as its closed
path, and the title gives its length and whether it is proven optimal, as
gerador-tour checks it: its bound, computed here, must reach the length.
Up to 20000 cities; the check may do --effort N units of work, by default
what gerador-tour --optimal may, so that a tour it proved is proven here
too. It prints the picture's path and title on one line. Drawing needs
matplotlib (Debian: python3-matplotlib).
"""

import argparse
import os
import sys

PROGRAM = "gerador.plot"
FORMATS = (".png", ".svg", ".pdf")
# The largest instance whose tour is checked here, held whole as
# gerador-tour holds it.
MOST_CHECKED = 20000
# Inches of the square picture, and dots per inch for PNG.
SIZE = 6
DPI = 150


def title_of(path, points, tour_path, effort):
    """The picture's title: the instance, and the tour's length and status."""
    import gerador
    n = len(points)
    name = os.path.splitext(os.path.basename(path))[0]
    title = f"{name}: {n} {'city' if n == 1 else 'cities'}"
    if tour_path is None:
        return title, None
    tour = gerador.read_tour(tour_path, n)
    if n > MOST_CHECKED:
        return f"{title}, a tour (not checked above {MOST_CHECKED} cities)", tour
    checked = gerador.check(gerador.read(path), tour, effort=effort)
    status = ("proven optimal" if checked.optimal else
              f"{checked.gap_percent}% above the bound {checked.bound}")
    return f"{title}\ntour of length {checked.length}, {status}", tour


def draw(points, tour, title, output):
    import matplotlib
    matplotlib.use("Agg")
    # An SVG's ids come from this salt, not from a random one.
    matplotlib.rcParams["svg.hashsalt"] = PROGRAM
    import matplotlib.pyplot as plt
    figure, axes = plt.subplots(figsize=(SIZE, SIZE))
    if tour is not None:
        path = list(tour) + [tour[0]]
        axes.plot(points[path, 0], points[path, 1], color="tab:blue",
                  linewidth=0.8, zorder=1)
    # Small cities where there are many, so that the tour stays visible.
    size = max(1.0, min(16.0, 4000.0 / max(1, len(points))))
    axes.scatter(points[:, 0], points[:, 1], s=size, color="black", zorder=2)
    axes.set_aspect("equal")
    axes.set_title(title, fontsize=10)
    axes.set_xlabel("x")
    axes.set_ylabel("y")
    figure.tight_layout()
    # A fixed date and no software tag: the same picture, the same bytes.
    metadata = ({"Software": None} if output.endswith(".png") else
                {"Creator": None, "CreationDate": None}
                if output.endswith(".pdf") else {"Date": None})
    figure.savefig(output, dpi=DPI, metadata=metadata)
    plt.close(figure)


def main(argv=None):
    parser = argparse.ArgumentParser(
        prog=f"python3 -m {PROGRAM}",
        description="Draws the cities of a TSPLIB file of coordinates and, "
                    "given a tour, its path, titled with its length and "
                    "whether it is proven optimal.")
    parser.add_argument("instance", help="a TSPLIB file of coordinates")
    parser.add_argument("tour", nargs="?", help="a tour of it")
    parser.add_argument("-o", "--output", required=True,
                        help="the picture: FILE.png, FILE.svg or FILE.pdf")
    parser.add_argument("--effort", type=int, default=None,
                        help="the check's work, as gerador-tour's --effort "
                             "(default: that of --optimal)")
    arguments = parser.parse_args(argv)
    if os.path.splitext(arguments.output)[1].lower() not in FORMATS:
        parser.error(f"-o {arguments.output}: the picture is .png, .svg or "
                     ".pdf")
    try:
        import matplotlib  # noqa: F401
    except ImportError:
        print(f"{PROGRAM}: drawing needs matplotlib, which {sys.executable} "
              "lacks (Debian: python3-matplotlib)", file=sys.stderr)
        return 1
    import gerador
    from gerador import _core
    try:
        points = _core.read_points(os.fsencode(arguments.instance))
        if points is None:
            print(f"{PROGRAM}: {arguments.instance}: its cities are no "
                  "points but a matrix of distances: it has no positions to "
                  "draw (gerador-batch -f tsplib-coords writes the points of "
                  "the uniform and clustered families)", file=sys.stderr)
            return 1
        title, tour = title_of(arguments.instance, points, arguments.tour,
                               arguments.effort or gerador.DEFAULT_EFFORT)
        draw(points, tour, title, arguments.output)
        print(f"{arguments.output}: {title.replace(chr(10), ', ')}")
    except (OSError, ValueError, gerador.NotAnInstance) as fault:
        print(f"{PROGRAM}: {fault}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
