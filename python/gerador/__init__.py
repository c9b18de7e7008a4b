"""Instances of the travelling-salesman problem as gerador makes them, as
NumPy arrays, with the readers, writers, bounds and optimal tours of
gerador-tour: one compiled library behind the programs and this package.

    >>> import gerador
    >>> d = gerador.instance(1000, 42)            # what gerador writes in second 42
    >>> d.shape, d.dtype
    ((1000, 1000), dtype('int32'))
    >>> e = gerador.read("instances/n1000-s42.tsp")  # txt, TSPLIB or .npy
    >>> gerador.write("n1000-s42.npy", d, format="npy")
    >>> tour = gerador.read_tour("n1000-s42.tour")
    >>> gerador.check(d, tour)                    # length, bound, gap, optimal
    >>> gerador.optimal_tour(d).tour

instance(n, seed)         the instance of n cities and that seed, bit for bit
instance(n, seed, family) the same in a family: uniform, clustered, matrix:LO-HI
points(n, seed, family)   a point family's cities, (n, 2): x and y
Instance(n, seed)         the same, indexed without the array: any size
read(path)                an instance file, checked, as an (n, n) int32 array
write(path, d, format)    an instance file: txt, tsplib, tsplib-upper or npy
read_tour(path)           a TSPLIB tour or a plain list, cities from 0
tour_length(d, tour)      a tour's length, once it is checked to be a tour
lower_bound(d)            a length no tour can beat, as gerador-tour proves it
check(d, tour)            a tour's length, bound, gap and whether it is optimal
optimal_tour(d)           a shortest tour and its proof

Every distance of gerador's instances lies in 45 to 144, with 0 on the
diagonal; read and write take any symmetric matrix of integers from 0 to
2147483647. `python3 -m gerador.to_tsplib` turns an instance into TSPLIB;
`python3 -m gerador.report STUDY.tsv` draws the rows of gerador-tour --tsv.
"""

from ._core import __version__
from ._instances import (FORMATS, Instance, NotAnInstance, instance, points,
                         read, write)
from ._tours import (DEFAULT_CHECK_EFFORT, DEFAULT_EFFORT, MOST_EFFORT, Check,
                     OptimalTour, check, lower_bound, optimal_tour, read_tour,
                     tour_length)

__all__ = ["Check", "DEFAULT_CHECK_EFFORT", "DEFAULT_EFFORT", "FORMATS", "Instance", "MOST_EFFORT", "NotAnInstance", "OptimalTour", "__version__",
           "check", "instance", "lower_bound", "optimal_tour", "points",
           "read", "read_tour", "tour_length", "write"]
