"""Instances of the travelling-salesman problem as gerador makes them, in
NumPy.

    >>> import gerador
    >>> d = gerador.instance(1000, 42)            # what gerador writes in second 42
    >>> d.shape, d.dtype
    ((1000, 1000), dtype('int32'))
    >>> e = gerador.read("instances/n1000-s42.tsp")  # txt, TSPLIB or .npy
    >>> gerador.write("n1000-s42.npy", d, format="npy")

instance(n, seed)      the instance of n cities and that seed, bit for bit
read(path)             an instance file, checked, as an (n, n) int32 array
write(path, d, format) an instance file: txt, tsplib, tsplib-upper or npy
tour_length(d, tour)   a tour's length, once it is checked to be a tour
lower_bound(d)         a length no tour can beat

Every distance of gerador's instances lies in 45 to 144, with 0 on the
diagonal; read and write take any symmetric matrix of integers from 0 to
2147483647. `python3 -m gerador.to_tsplib` turns gerador's txt into TSPLIB.
"""

from ._io import FORMATS, NotAnInstance, read, write
from ._random import instance
from ._tour import lower_bound, tour_length

__all__ = ["FORMATS", "NotAnInstance", "instance", "lower_bound", "read",
           "tour_length", "write"]
