"""match(): the exact 0/1 containment matrix of mined patterns in any graphs,
through murex-match (the matcher of murex-report's exact support)."""

import csv
import os

import numpy as np

from . import _graphs
from ._params import Checker
from ._programs import Progress, Workspace


def _read_matrix(path, columns):
    with open(path, encoding="utf-8", newline="") as table:
        rows = list(csv.reader(table))
    header = rows[0]
    first = header.index("source_id") + 1
    if len(header) - first != columns:
        raise RuntimeError(f"murex-match wrote {len(header) - first} pattern columns, expected {columns}")
    return np.array([[int(v) for v in row[first:]] for row in rows[1:]], dtype=np.int8).reshape(-1, columns)


def count_graphs(path):
    """How many graphs murex reads from a data file (a file's first graph
    starts before its first line; an empty line ends a graph)."""
    count = 1
    ended = False
    with open(path, "rb") as data:
        for line in data:
            empty = line in (b"\n", b"\r\n")
            if empty:
                ended = True
            elif ended:
                count += 1
                ended = False
    return count


def _reading_options(patterns):
    """murex-match's molecule options: none when patterns.json records how
    the run read its molecules ("typing"), which murex-match then applies
    itself; else the hydrogen setting of the run."""
    import json
    if "typing" in json.loads(patterns.patterns_json):
        return []
    return ["--keep-hydrogens"] if patterns.keep_hydrogens else []


def match(patterns, graphs, node_label="label", edge_label="label", threads=None, verbose=0):
    """A numpy array with one row per graph and one 0/1 column per pattern of
    `patterns` (what mine() returned): 1 where the graph contains the pattern.

    `graphs` are RDKit molecules or SMILES strings, networkx graphs, or murex
    data files (their graphs in file order, the files one after the other);
    any iterable, read once. Molecules are read as the mined ones were
    (hydrogens, charges, salt stripping and normalisation as then, from the
    patterns' "typing"); a networkx graph without nodes gets a row
    of zeros. The patterns of a directed run apply to directed graphs only.
    """
    from ._mining import Patterns

    check = Checker("match()")
    if not isinstance(patterns, Patterns):
        raise TypeError(f"patterns must be what murex.mine returned; got {type(patterns).__name__}")
    check.hashable("node_label", node_label)
    check.hashable("edge_label", edge_label)
    threads = check.integer("threads", threads, 1, 1024, none=True)
    progress = Progress(check.verbose(verbose), "murex.match")
    try:
        kind, graphs = _graphs.gather(graphs)
    except ValueError as empty:
        if str(empty) != "no graphs given":
            raise
        return np.zeros((0, len(patterns)), dtype=np.int8)
    if kind == "networkx" and patterns.directed and not all(g.is_directed() for g in graphs):
        raise ValueError("the patterns come from a run on directed graphs: they apply to directed graphs "
                         "(networkx DiGraphs) only, and these are undirected")
    columns = len(patterns)
    if kind == "files":
        rows = sum(count_graphs(path) for path in graphs)
    else:
        rows = len(graphs)
    if columns == 0:
        return np.zeros((rows, 0), dtype=np.int8)
    present = list(range(rows))
    with Workspace(progress) as work:
        folder = work.folder
        json_path = os.path.join(folder, "patterns.json")
        with open(json_path, "w", encoding="utf-8") as out:
            out.write(patterns.patterns_json)
        args = [json_path, "-o", os.path.join(folder, "matrix.csv")]
        if threads:
            args += ["-j", threads]
        if kind == "files":
            args += ["-f", ",".join(os.path.abspath(os.fsdecode(g)) for g in graphs)]
        elif kind == "molecules":
            _graphs.write_sdf(os.path.join(folder, "graphs.sdf"), graphs)
            # RDKit read these molecules: one Open Babel cannot read is an
            # error, not a row of empty cells.
            args += ["--molecules", os.path.join(folder, "graphs.sdf"), "--strict"]
            args += _reading_options(patterns)
        else:
            present = [p for p, g in enumerate(graphs) if g.number_of_nodes() > 0]
            if present:
                # The labels of the patterns' graphs keep their tokens; others get their own.
                codec = patterns.codec.copy() if patterns.codec is not None else _graphs.LabelCodec()
                _graphs.write_data_file(os.path.join(folder, "graphs.txt"), [graphs[p] for p in present], present,
                                        codec, node_label, edge_label)
                args += ["-f", os.path.join(folder, "graphs.txt")]
        if not present:
            return np.zeros((rows, columns), dtype=np.int8)
        with progress.stage(f"murex-match: {columns} patterns in {rows} graphs"):
            work.run("murex-match", args)
        found = _read_matrix(os.path.join(folder, "matrix.csv"), columns)
    if len(present) == rows:
        return found
    matrix = np.zeros((rows, columns), dtype=np.int8)
    matrix[present] = found
    return matrix
