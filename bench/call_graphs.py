#!/usr/bin/env python3
"""Writes call graphs in gSpan format, two classes of programs.

    call_graphs.py OUT_DIR [--graphs N] [--seed S]

OUT_DIR receives calls.gspan (`t # id`, `v id kind`, `e caller callee calls`)
and classes.txt (`class<TAB>graph id`). Each program is a dispatcher calling
15 to 40 functions, labelled by their kind; a few of those call one or two
more functions. Half of the N programs (default 300) are of class `plain`,
half of class `guarded`, whose dispatchers call `check` and `crypto`
functions more often. Functions of one kind called by one dispatcher are
interchangeable leaves of a hub: the shape that makes matching explode when
leaf assignments are tried one by one.
"""
import argparse
import os
import random

KINDS = ["parse", "io", "alloc", "log", "compute", "net", "check", "crypto", "util"]
PLAIN = [5, 4, 3, 4, 5, 2, 1, 0.5, 3]
GUARDED = [4, 3, 3, 3, 4, 2, 4, 2, 3]


def program(rng, guarded):
    weights = GUARDED if guarded else PLAIN
    nodes = ["dispatcher"]
    edges = []
    for _ in range(rng.randint(15, 40)):
        callee = len(nodes)
        nodes.append(rng.choices(KINDS, weights)[0])
        edges.append((0, callee))
        if rng.random() < 0.2:
            for _ in range(rng.randint(1, 2)):
                edges.append((callee, len(nodes)))
                nodes.append(rng.choices(KINDS, weights)[0])
    return nodes, edges


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--graphs", type=int, default=300)
    parser.add_argument("--seed", type=int, default=2026)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    os.makedirs(args.out, exist_ok=True)
    with open(os.path.join(args.out, "calls.gspan"), "w") as gspan, \
         open(os.path.join(args.out, "classes.txt"), "w") as classes:
        for g in range(args.graphs):
            guarded = g % 2 == 1
            nodes, edges = program(rng, guarded)
            gspan.write(f"t # {g}\n")
            for v, kind in enumerate(nodes):
                gspan.write(f"v {v} {kind}\n")
            for a, b in edges:
                gspan.write(f"e {a} {b} calls\n")
            classes.write(f"{'guarded' if guarded else 'plain'}\t{g}\n")


if __name__ == "__main__":
    main()
