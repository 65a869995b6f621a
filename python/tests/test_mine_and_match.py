import os

import networkx as nx
import numpy as np
import pytest
from rdkit import Chem

import murex
from conftest import MUTAG


def exact_rows(pattern):
    return sorted(g for graphs in pattern.exact_graphs.values() for g in graphs)


def test_matrix_of_the_training_graphs_is_the_reports_exact_sets(mutag):
    graphs, labels = mutag
    patterns = murex.mine(graphs, labels, beam=2)
    assert len(patterns) > 50
    matrix = murex.match(patterns, graphs)
    assert matrix.shape == (len(graphs), len(patterns))
    for column, pattern in enumerate(patterns):
        assert list(np.flatnonzero(matrix[:, column])) == exact_rows(pattern), pattern
        # The search's graphs are among the exact ones.
        for label in patterns.classes:
            assert set(pattern.graphs[label]) <= set(pattern.exact_graphs[label])
            assert pattern.exact_support[label] == len(pattern.exact_graphs[label])


def test_data_files_give_the_same_patterns_as_their_graphs(mutag):
    files = [os.path.join(MUTAG, "class_nonmutagenic.txt"), os.path.join(MUTAG, "class_mutagenic.txt")]
    from_files = murex.mine(files, beam=1)
    from_graphs = murex.mine(*mutag, beam=1)
    assert from_files.classes == ["class_nonmutagenic", "class_mutagenic"]
    assert [(p.nodes, p.links, p.score) for p in from_files] == [(p.nodes, p.links, p.score) for p in from_graphs]
    # Files number their graphs from 1 within each file; the matrix runs through the files in order.
    matrix = murex.match(from_files, files)
    first = from_files[0]
    rows = [g - 1 for g in first.exact_graphs["class_nonmutagenic"]]
    rows += [g - 1 + 63 for g in first.exact_graphs["class_mutagenic"]]
    assert list(np.flatnonzero(matrix[:, 0])) == rows


NITRO = ["c1ccccc1[N+](=O)[O-]", "Cc1ccc([N+](=O)[O-])cc1", "O=[N+]([O-])c1ccc2ccccc2c1", "O=[N+]([O-])CC"]
OTHERS = ["CCO", "CCCO", "c1ccccc1O", "CC(=O)O", "NCCO", "c1ccncc1"]


def test_molecules_map_back_to_their_positions():
    # An empty molecule first: murex-convert leaves it out, and every graph
    # number of the run must still lead back to the right molecule.
    smiles = [""] + NITRO + OTHERS
    molecules = [Chem.MolFromSmiles(s) for s in smiles]
    labels = ["other"] + ["nitro"] * len(NITRO) + ["other"] * len(OTHERS)
    # The class labels may come as any iterable, read once.
    patterns = murex.mine(molecules, iter(labels), beam=2)
    assert patterns.classes == ["nitro", "other"]
    best = patterns.best(1)[0]
    assert best.exact_support == {"nitro": 4, "other": 0}
    assert best.exact_graphs["nitro"] == [1, 2, 3, 4]
    assert best.smarts is not None and "#7" in best.smarts
    assert best.svg.lstrip().startswith("<?xml") or best.svg.lstrip().startswith("<svg")
    # SMARTS and the matrix agree with RDKit's own matching on these simple molecules.
    query = Chem.MolFromSmarts(best.smarts)
    column = patterns.index(best)
    matrix = murex.match(patterns, molecules)
    assert matrix[0].sum() == 0
    for row, molecule in enumerate(molecules):
        assert matrix[row, column] == int(molecule.HasSubstructMatch(query)), smiles[row]


def test_directed_graphs_keep_their_directions():
    def chain(*labels):
        graph = nx.DiGraph()
        for k, label in enumerate(labels):
            graph.add_node(k, label=label)
        for k in range(len(labels) - 1):
            graph.add_edge(k, k + 1, label="call")
        return graph

    graphs = [chain("main", "parse", "read")] * 3 + [chain("read", "parse", "main")] * 3
    labels = ["forward"] * 3 + ["backward"] * 3
    patterns = murex.mine(graphs, labels, beam=1)
    assert patterns.directed
    # Patterns list their nodes in a canonical order: find them by their labelled links.
    by_links = {frozenset((p.nodes[i], p.nodes[j], label) for i, j, label in p.links): p for p in patterns}
    forward = by_links[frozenset({("main", "parse", "call")})]
    backward = by_links[frozenset({("parse", "main", "call")})]
    assert backward.exact_graphs == {"backward": [3, 4, 5], "forward": []}
    assert forward.exact_graphs == {"backward": [], "forward": [0, 1, 2]}
    matrix = murex.match(patterns, [chain("main", "parse"), chain("parse", "main"), nx.DiGraph()])
    assert list(matrix[:, patterns.index(forward)]) == [1, 0, 0]
    assert list(matrix[:, patterns.index(backward)]) == [0, 1, 0]
