import json
import os
import warnings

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


def test_molecules_are_typed_and_matched_as_mined():
    # Ammonium salts against amines: with charges the cation is told apart,
    # and salt stripping leaves the counter-ions out of every pattern.
    charged = ["C[NH3+].[Cl-]", "CC[NH3+].[Cl-]", "CCC[NH3+].[Br-]", "CCCC[NH3+].[Cl-]", "OCC[NH3+].[Cl-]"]
    neutral = ["CN", "CCN", "CCCN", "CCCCN", "OCCN"]
    patterns = murex.mine(charged + neutral, ["charged"] * 5 + ["neutral"] * 5, beam=2, charges=True,
                          largest_fragment=True)
    assert json.loads(patterns.patterns_json)["typing"] == {
        "keep_hydrogens": False, "charges": True, "largest_fragment": True, "normalise": False,
        "aromaticity": "open_babel"}
    labels = {label for pattern in patterns for label in pattern.nodes}
    assert "N+" in labels and "N" in labels
    assert not labels & {"Cl-", "Br-", "Cl", "Br"}
    ammonium = next(p for p in patterns if p.smarts == "[#6&+0]-[#7&+]")
    assert ammonium.exact_support == {"charged": 5, "neutral": 0}
    # match() reads new molecules the same way: the salt's cation matches,
    # its sodium is stripped, the neutral amine does not match.
    matrix = murex.match(patterns, ["CCCCC[NH3+].[Na+]", "CCCCCN"])
    assert matrix[:, patterns.index(ammonium)].tolist() == [1, 0]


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


# Labels of every kind come back exactly as given, whatever the data file
# needs to hold them (blanks, the link syntax's "(", ")" and ",", "%", an
# empty label, labels that are not strings).
ODD_NODES = ["ring C", "a(b),c", "50%", "", 7, ("t", 1), "tab\there", "%41", "line\nend"]
ODD_LINKS = ["single bond", "(x)", "a,b", "", 2.5, "%"]


def odd_graph(nodes, links):
    graph = nx.Graph()
    for k, label in enumerate(nodes):
        graph.add_node(k, label=label)
    for k in range(len(nodes) - 1):
        graph.add_edge(k, k + 1, label=links[k % len(links)])
    return graph


def test_labels_come_back_exactly():
    odd = odd_graph(ODD_NODES, ODD_LINKS)
    plain = odd_graph(["q"] * 4, ["r"])
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        patterns = murex.mine([odd, odd, plain, plain], ["odd", "odd", "plain", "plain"], beam=1, draw=False)
    node_labels = {label for p in patterns for label in p.nodes}
    link_labels = {label for p in patterns for _, _, label in p.links}
    assert node_labels == set(ODD_NODES) | {"q"}
    assert link_labels == set(ODD_LINKS) | {"r"}
    assert 7 in node_labels and "7" not in node_labels and ("t", 1) in node_labels
    # The labels of new graphs are written as those of the mined ones.
    def column(nodes, link):
        return patterns.index(next(p for p in patterns if p.nodes == nodes and [x[2] for x in p.links] == [link]))

    pair, numbers = column(["a(b),c", "50%"], "(x)"), column([7, ("t", 1)], 2.5)
    found = murex.match(patterns, [odd_graph(["a(b),c", "50%"], ["(x)"]), odd_graph(["a(b)_c", "50%"], ["(x)"]),
                                   odd_graph(["a(b),c", "50%"], ["_x_"]), odd_graph([7.0, ("t", 1)], [2.5])])
    assert list(found[:, pair]) == [1, 0, 0, 0]
    assert list(found[:, numbers]) == [0, 0, 0, 1]
    # A label written as a mined one but not equal to it would be taken for it.
    with pytest.raises(ValueError, match="graph 0: the node labels 7 and '7' would both be written as '7'"):
        murex.match(patterns, [odd_graph(["7", ("t", 1)], [2.5])])


def test_draw_false_draws_nothing(mutag, monkeypatch):
    calls = []
    run = murex._programs.Workspace.run

    def spy(self, name, args, *rest, **options):
        calls.append((name, list(map(str, args))))
        return run(self, name, args, *rest, **options)

    monkeypatch.setattr(murex._programs.Workspace, "run", spy)
    patterns = murex.mine(*mutag, beam=1, draw=False)
    assert len(patterns) > 0 and all(p.svg is None for p in patterns)
    report = [args for name, args in calls if name == "murex-report"]
    assert len(report) == 1 and "--no-drawings" in report[0]
    calls.clear()
    murex.PatternFeaturizer(beam=1).fit(*mutag)
    assert "--no-drawings" in [args for name, args in calls if name == "murex-report"][0]
