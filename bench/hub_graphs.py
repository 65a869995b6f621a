#!/usr/bin/env python3
"""Writes murex data files of graphs with hubs: nodes with hundreds of links.

    hub_graphs.py star K FILE
        one graph: a node `b` and K leaves `a`, each linked to it by `x`.
    hub_graphs.py programs DIR [--graphs N] [--seed S]
        two classes of N program-like graphs each (DIR/class_1.txt,
        DIR/class_2.txt): a few routines (hubs) calling or reading a few
        hundred operations each, the routines chained by calls. The second
        class has more `lock` operations and one more routine kind.
"""
import argparse
import random


def star(k, path):
    with open(path, "w") as out:
        out.write("1 b\n")
        for i in range(2, k + 2):
            out.write(f"{i} a 1(x)\n")


def program(rng, second_class):
    kinds = ["main", "loop", "io"] + (["sync"] if second_class else [])
    ops = ["call", "load", "store", "cmp", "lock"]
    weights = [5, 4, 4, 2, 2 if second_class else 0.3]
    lines = []  # (label, [(target line, link label)])
    hubs = []
    for kind in rng.sample(kinds, k=3):
        hub = len(lines) + 1
        hubs.append(hub)
        lines.append([kind, []])
        for _ in range(rng.randint(150, 300)):
            op = rng.choices(ops, weights)[0]
            link = "uses" if op in ("load", "store") else "calls"
            lines.append([op, [(hub, link)]])
    for a, b in zip(hubs, hubs[1:]):
        lines[a - 1][1].append((b, "calls"))
    return "".join(
        f"{n} {label}" + "".join(f" {t}({l})" for t, l in links) + "\n"
        for n, (label, links) in enumerate(lines, 1))


def programs(path, graphs, seed):
    rng = random.Random(seed)
    for c in (1, 2):
        with open(f"{path}/class_{c}.txt", "w") as out:
            out.write("\n".join(program(rng, c == 2) for _ in range(graphs)))


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest="kind", required=True)
    s = sub.add_parser("star")
    s.add_argument("k", type=int)
    s.add_argument("file")
    p = sub.add_parser("programs")
    p.add_argument("dir")
    p.add_argument("--graphs", type=int, default=150)
    p.add_argument("--seed", type=int, default=7)
    args = parser.parse_args()
    if args.kind == "star":
        star(args.k, args.file)
    else:
        programs(args.dir, args.graphs, args.seed)


if __name__ == "__main__":
    main()
