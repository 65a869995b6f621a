#!/usr/bin/env python3
"""Screening at scale: murex.screen over a large molecule library on a local
Dask cluster of one and of two worker processes.

The library is bzr.sdf (Debian's rdkit-data, 163 molecules) repeated to
--molecules records; the patterns are mined from bzr.sdf itself (a beam wide
enough for about --patterns patterns, the best --patterns of them kept).
Reported: molecules per second per core, the speed-up from one worker to
two, and the peak memory per worker (the worker process and the largest
murex-match it ran), with the checks that both runs wrote the same bytes.

    python3 bench/screening.py [--build build] [--molecules 1000000] [--patterns 1000]
                               [--chunk-size 10000] [--workers 1,2] [--work DIR]

Run it on an otherwise idle machine: each worker runs one murex-match at a
time, so two workers need two free cores. On a loaded machine the processor
seconds the workers used (their own and their murex-match runs') still give
a fair throughput per core; the speed-up from one worker to two does not.
"""

import argparse
import json
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BZR = "/usr/share/RDKit/Projects/DbCLI/testData/bzr.sdf"


def worker_usage():
    """This process's peak resident size in MB (Linux: kB), and the processor
    seconds it and its finished children (the murex-match runs) used. The
    children's peak size is not taken from here: a child forked from the
    worker counts the worker's pages until it runs murex-match."""
    own = resource.getrusage(resource.RUSAGE_SELF)
    children = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = own.ru_utime + own.ru_stime + children.ru_utime + children.ru_stime
    return own.ru_maxrss / 1024, cpu


def chunk_peak(build, patterns, library, chunk_size, work):
    """Peak resident size in MB of one murex-match run (-j 1) over a chunk of
    the library, as a worker runs it."""
    chunk = os.path.join(work, "one_chunk.sdf")
    with open(library, "rb") as source, open(chunk, "wb") as out:
        records = 0
        for line in source:
            out.write(line)
            if line.startswith(b"$$$$"):
                records += 1
                if records == chunk_size:
                    break
    result = subprocess.run(["/usr/bin/time", "-f", "%M", os.path.join(build, "murex-match"), patterns,
                             "--molecules", chunk, "-o", os.path.join(work, "one_chunk.csv"), "-j", "1"],
                            check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    return int(result.stderr.strip().splitlines()[-1]) / 1024


def make_library(path, molecules):
    with open(BZR, "rb") as source:
        text = source.read()
    records = [r + b"$$$$\n" for r in text.split(b"$$$$\n") if r.strip()]
    with open(path, "wb") as out:
        for k in range(molecules):
            out.write(records[k % len(records)])


def mine_patterns(wanted, work):
    import murex
    from rdkit import Chem
    molecules = [m for m in Chem.SDMolSupplier(BZR) if m is not None]
    active = [float(m.GetProp("ACTIVITY")) >= 7 for m in molecules]
    beam = 1
    while True:
        patterns = murex.mine(molecules, active, beam=beam, chunk_threshold=0.02, draw=False)
        if len(patterns) >= wanted or beam >= 16:
            break
        beam *= 2
    # Keep the first `wanted` patterns of patterns.json as they are.
    document = json.loads(patterns.patterns_json)
    document["patterns"] = document["patterns"][:wanted]
    path = os.path.join(work, "patterns.json")
    with open(path, "w", encoding="utf-8") as out:
        json.dump(document, out)
    return path, len(document["patterns"]), beam


def screen_on(workers, patterns, library, out, chunk_size):
    import murex
    from distributed import Client, LocalCluster
    with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True, dashboard_address=None) as cluster:
        with Client(cluster) as client:
            start = time.perf_counter()
            rows = murex.screen(patterns, [library], out, client=client, chunk_size=chunk_size)
            seconds = time.perf_counter() - start
            usage = client.run(worker_usage)
    return rows, seconds, sorted(usage.values())


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"), help="folder holding murex-match")
    parser.add_argument("--molecules", type=int, default=1_000_000)
    parser.add_argument("--patterns", type=int, default=1000)
    parser.add_argument("--chunk-size", type=int, default=10000)
    parser.add_argument("--workers", default="1,2", help="worker counts to run, comma-separated (default 1,2)")
    parser.add_argument("--work", help="folder for the library and outputs (default: a temporary one)")
    args = parser.parse_args()
    if not os.path.exists(BZR):
        sys.exit("bzr.sdf is missing: install rdkit-data")
    os.environ["MUREX_BIN_DIR"] = os.path.abspath(args.build)
    # The worker processes import the package from this tree.
    os.environ["PYTHONPATH"] = os.path.join(ROOT, "python") + os.pathsep + os.environ.get("PYTHONPATH", "")
    sys.path.insert(0, os.path.join(ROOT, "python"))

    work = args.work or tempfile.mkdtemp(prefix="murex-screen-bench-")
    os.makedirs(work, exist_ok=True)
    library = os.path.join(work, "library.sdf")
    make_library(library, args.molecules)
    patterns, count, beam = mine_patterns(args.patterns, work)
    print(f"library: {args.molecules} molecules ({os.path.getsize(library) / 1e6:.0f} MB); "
          f"{count} patterns (bzr.sdf, beam {beam}); chunks of {args.chunk_size}")
    matcher = chunk_peak(os.path.abspath(args.build), patterns, library, args.chunk_size, work)
    print(f"murex-match over one chunk of {args.chunk_size}: peak {matcher:.0f} MB")
    results = {}
    counts = [int(w) for w in args.workers.split(",")]
    for workers in counts:
        out = os.path.join(work, f"hits_{workers}.csv")
        rows, seconds, usage = screen_on(workers, patterns, library, out, args.chunk_size)
        results[workers] = seconds
        per_core = rows / seconds / workers
        cpu = sum(u[1] for u in usage)
        worker = max(u[0] for u in usage)
        print(f"{workers} worker(s): {rows} rows in {seconds:.1f} s, {per_core:.0f} molecules/s per core; "
              f"{cpu:.1f} s of processor time in the workers, {rows / cpu:.0f} molecules per processor second; "
              f"peak memory per worker {worker + matcher:.0f} MB "
              f"(worker process {worker:.0f} MB, murex-match {matcher:.0f} MB)")
    if 1 in results and 2 in results:
        with open(os.path.join(work, "hits_1.csv"), "rb") as one, open(os.path.join(work, "hits_2.csv"), "rb") as two:
            same = one.read() == two.read()
        print(f"speed-up from one worker to two: {results[1] / results[2]:.2f}x; outputs identical: {same}")
    if not args.work:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
