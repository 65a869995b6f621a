#!/usr/bin/env python3
"""Compares the refinement of two patterns.json files (an earlier build's and
this one's): the `refinement` object apart from its time fields and the
count of patterns expanded, and every refined pattern field for field.

    python3 bench/refine_compare.py BEFORE/patterns.json AFTER/patterns.json

Prints what differs and exits 1, or prints "same" and exits 0.
"""
import json
import sys

SKIP = {"seconds", "cpu_seconds", "patterns_expanded"}


def load(path):
    doc = json.load(open(path))
    refinement = {k: v for k, v in doc["refinement"].items() if k not in SKIP}
    refined = [p for p in doc["patterns"] if p.get("refined")]
    return refinement, refined


def main():
    before, after = load(sys.argv[1]), load(sys.argv[2])
    differences = []
    if before[0] != after[0]:
        differences.append(f"refinement object: {before[0]} != {after[0]}")
    if len(before[1]) != len(after[1]):
        differences.append(f"{len(before[1])} refined patterns != {len(after[1])}")
    for p, q in zip(before[1], after[1]):
        if p != q:
            keys = sorted(k for k in set(p) | set(q) if p.get(k) != q.get(k))
            differences.append(f"pattern {p.get('pattern')}: fields {keys} differ")
    for line in differences:
        print(line)
    if differences:
        return 1
    print(f"same ({len(after[1])} refined patterns, best {after[0].get('best')})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
