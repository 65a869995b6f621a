#!/usr/bin/env python3
"""Writes the two class files of a chain-graph run: one chain per class.

    chain_graphs.py N DIR

DIR/class_a.txt holds a chain of N carbons (`C`, links `s`) with a nitrogen
(`N`) at node 7, then 8 nodes further, then 7, ...; DIR/class_b.txt the
same with the spacing starting at 8. Alike carbons between rare nitrogens
are what made the canonical labels of such chains keep every tied order.
"""
import os
import sys


def chain(n, spacing):
    rare = set()
    at, k = spacing[0], 0
    while at <= n:
        rare.add(at)
        k += 1
        at += spacing[k % len(spacing)]
    return "".join(
        f"{i} {'N' if i in rare else 'C'}" + (f" {i + 1}(s)" if i < n else "") + "\n" for i in range(1, n + 1)
    )


def main():
    n, out = int(sys.argv[1]), sys.argv[2]
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "class_a.txt"), "w") as f:
        f.write(chain(n, (7, 8)))
    with open(os.path.join(out, "class_b.txt"), "w") as f:
        f.write(chain(n, (8, 7)))


if __name__ == "__main__":
    main()
