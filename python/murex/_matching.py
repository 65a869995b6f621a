"""match(): the exact 0/1 containment matrix of mined patterns in any graphs,
through murex-match (the matcher of murex-report's exact support)."""

import csv
import os
import tempfile

import numpy as np

from . import _graphs
from ._programs import run_program


def _read_matrix(path, columns):
    with open(path, encoding="utf-8", newline="") as table:
        rows = list(csv.reader(table))
    header = rows[0]
    first = header.index("source_id") + 1
    if len(header) - first != columns:
        raise RuntimeError(f"murex-match wrote {len(header) - first} pattern columns, expected {columns}")
    return np.array([[int(v) for v in row[first:]] for row in rows[1:]], dtype=np.int8).reshape(-1, columns)


def match(patterns, graphs, node_label="label", edge_label="label", threads=None):
    """A numpy array with one row per graph and one 0/1 column per pattern of
    `patterns` (what mine() returned): 1 where the graph contains the pattern.

    `graphs` are RDKit molecules, networkx graphs, or murex data files (their
    graphs in file order, the files one after the other). Molecules are read
    as the mined ones were (hydrogens kept or not as then); a networkx graph
    without nodes gets a row of zeros.
    """
    graphs = list(graphs)
    columns = len(patterns)
    if not graphs:
        return np.zeros((0, columns), dtype=np.int8)
    with tempfile.TemporaryDirectory(prefix="murex-") as folder:
        json_path = os.path.join(folder, "patterns.json")
        with open(json_path, "w", encoding="utf-8") as out:
            out.write(patterns.patterns_json)
        args = [json_path, "-o", os.path.join(folder, "matrix.csv")]
        if threads:
            args += ["-j", int(threads)]
        present = list(range(len(graphs)))
        if all(isinstance(g, (str, os.PathLike)) for g in graphs):
            args += ["-f", ",".join(os.path.abspath(g) for g in graphs)]
        elif _graphs.kind_of(graphs) == "molecules":
            _graphs.write_sdf(os.path.join(folder, "graphs.sdf"), graphs)
            args += ["--molecules", os.path.join(folder, "graphs.sdf")]
            if patterns.keep_hydrogens:
                args.append("--keep-hydrogens")
        else:
            present = [p for p, g in enumerate(graphs) if g.number_of_nodes() > 0]
            if present:
                _graphs.write_data_file(os.path.join(folder, "graphs.txt"), [graphs[p] for p in present], present,
                                        node_label, edge_label)
                args += ["-f", os.path.join(folder, "graphs.txt")]
        if not present:
            return np.zeros((len(graphs), columns), dtype=np.int8)
        run_program("murex-match", args, folder)
        found = _read_matrix(os.path.join(folder, "matrix.csv"), columns)
    if len(present) == len(graphs):
        return found
    matrix = np.zeros((len(graphs), columns), dtype=np.int8)
    matrix[present] = found
    return matrix
