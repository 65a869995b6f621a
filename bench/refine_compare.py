#!/usr/bin/env python3
"""Compares the refinement of two patterns.json files (an earlier build's and
this one's): the `refinement` object apart from its time fields and the
count of patterns expanded, and every refined pattern.

    python3 bench/refine_compare.py [--exact] BEFORE/patterns.json AFTER/patterns.json

By default a refined pattern may be written with another numbering of its
nodes (so another SMARTS text): the two patterns at each place must be
isomorphic (node labels, link labels, and link directions when the run is
directed) and every other field must be equal (scores, supports, graph
sets). With --exact every field must be equal, the numbering included.

Prints what differs and exits 1, or prints "same" and exits 0.
"""
import json
import sys

SKIP = {"seconds", "cpu_seconds", "patterns_expanded"}
# Fields that follow the numbering of a pattern's nodes.
NUMBERED = {"nodes", "node_label_numbers", "links", "smarts"}


def load(path):
    doc = json.load(open(path))
    refinement = {k: v for k, v in doc["refinement"].items() if k not in SKIP}
    refined = [p for p in doc["patterns"] if p.get("refined")]
    return refinement, refined, bool(doc.get("graph_kind", {}).get("directed", False))


def shape(p, directed):
    """Node labels (position from 1) and links {(from, to): label}."""
    labels = {k + 1: label for k, label in enumerate(p["nodes"])}
    links = {}
    for link in p["links"]:
        a, b = link["from"], link["to"]
        if not directed and a > b:
            a, b = b, a
        links[(a, b)] = link["label"]
    return labels, links


def isomorphic(p, q, directed):
    (pl, pe), (ql, qe) = shape(p, directed), shape(q, directed)
    if sorted(pl.values()) != sorted(ql.values()) or sorted(pe.values()) != sorted(qe.values()):
        return False

    def around(labels, links):
        near = {v: set() for v in labels}
        for a, b in links:
            near[a].add(b)
            near[b].add(a)
        return near

    pn, qn = around(pl, pe), around(ql, qe)
    order = sorted(pl, key=lambda v: -len(pn[v]))
    image = {}
    used = set()

    def link(links, a, b):
        if not directed and a > b:
            a, b = b, a
        return links.get((a, b))

    def extend(k):
        if k == len(order):
            return True
        v = order[k]
        for w in ql:
            if w in used or ql[w] != pl[v] or len(qn[w]) != len(pn[v]):
                continue
            if any(link(pe, v, u) != link(qe, w, image[u]) or link(pe, u, v) != link(qe, image[u], w)
                   for u in image):
                continue
            image[v] = w
            used.add(w)
            if extend(k + 1):
                return True
            del image[v]
            used.discard(w)
        return False

    return extend(0)


def main():
    args = sys.argv[1:]
    exact = "--exact" in args
    args = [a for a in args if a != "--exact"]
    before, after = load(args[0]), load(args[1])
    directed = after[2]
    differences = []
    if before[0] != after[0]:
        differences.append(f"refinement object: {before[0]} != {after[0]}")
    if len(before[1]) != len(after[1]):
        differences.append(f"{len(before[1])} refined patterns != {len(after[1])}")
    for p, q in zip(before[1], after[1]):
        skip = set() if exact else NUMBERED
        keys = sorted(k for k in set(p) | set(q) if k not in skip and p.get(k) != q.get(k))
        if keys:
            differences.append(f"pattern {p.get('pattern')}: fields {keys} differ")
        if not exact and not isomorphic(p, q, directed):
            differences.append(f"pattern {p.get('pattern')}: not the same pattern (up to its numbering)")
    for line in differences:
        print(line)
    if differences:
        return 1
    print(f"same ({len(after[1])} refined patterns, best {after[0].get('best')})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
