#!/usr/bin/env python3
"""Side-by-side timing on a noisy machine: runs two murex configurations in
turn (A B A B ...), each under /usr/bin/time, and prints the median wall time
and peak memory of each with the median of the pairwise ratios A/B.

    bench/side_by_side.py --folder DIR --files a.txt,b.txt
        --a 'MUREX_A -d 0 -s 1 -b 5' --b 'MUREX_B -d 0 -s 1 -b 1'
        [--runs 7] [--label NAME] [--csv OUT.csv]

Each side is a murex binary with its options; -c and -f come from --files.
Both run in DIR (which holds the class files and murex.ini). Ratios taken
pair by pair hold when the machine's speed drifts during the measurement.

Typical uses: beam 5 against beam 1 of the same build, or this build against
an earlier commit's build at the same settings (see bench/beam_ratios.sh)."""
import argparse
import csv
import os
import shlex
import statistics
import subprocess
import sys
import time


def run(folder, files, side):
    argv = shlex.split(side)
    argv[0] = os.path.abspath(argv[0])
    argv += ["-c", str(files.count(",") + 1), "-f", files]
    rss = os.path.join(folder, ".side_rss")
    start = time.perf_counter()
    proc = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", rss] + argv, cwd=folder,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    wall = time.perf_counter() - start
    if proc.returncode != 0:
        sys.exit(f"{' '.join(argv)} failed: {proc.stderr}")
    with open(rss) as f:
        return wall, int(f.read().split()[-1]) / 1024.0


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--folder", required=True)
    ap.add_argument("--files", required=True)
    ap.add_argument("--a", required=True)
    ap.add_argument("--b", required=True)
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--label", default="")
    ap.add_argument("--csv")
    args = ap.parse_args()

    run(args.folder, args.files, args.a)  # warm-up: caches, page tables
    run(args.folder, args.files, args.b)
    a, b = [], []
    for _ in range(args.runs):
        a.append(run(args.folder, args.files, args.a))
        b.append(run(args.folder, args.files, args.b))
    med = statistics.median
    row = {
        "label": args.label,
        "a_s": round(med(x[0] for x in a), 3), "a_mb": round(med(x[1] for x in a), 1),
        "b_s": round(med(x[0] for x in b), 3), "b_mb": round(med(x[1] for x in b), 1),
        "wall_ratio": round(med(x[0] / y[0] for x, y in zip(a, b)), 2),
        "peak_ratio": round(med(x[1] / y[1] for x, y in zip(a, b)), 2),
    }
    print(", ".join(f"{k}={v}" for k, v in row.items()), flush=True)
    if args.csv:
        new = not os.path.exists(args.csv)
        with open(args.csv, "a", newline="") as f:
            w = csv.DictWriter(f, fieldnames=list(row))
            if new:
                w.writeheader()
            w.writerow(row)


if __name__ == "__main__":
    main()
