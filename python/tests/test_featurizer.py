import re

import networkx as nx
import numpy as np
import pytest
from rdkit import Chem
from sklearn.linear_model import LogisticRegression
from sklearn.model_selection import StratifiedKFold, cross_val_score
from sklearn.pipeline import make_pipeline

import murex


def test_cross_validated_pipeline_beats_the_majority_class(mutag):
    graphs, labels = mutag
    pipeline = make_pipeline(murex.PatternFeaturizer(beam=2), LogisticRegression(max_iter=1000))
    folds = StratifiedKFold(n_splits=5, shuffle=True, random_state=0)
    accuracy = cross_val_score(pipeline, graphs, labels, cv=folds)
    majority = max(np.mean(labels), 1 - np.mean(labels))
    assert accuracy.mean() > majority + 0.1, (accuracy, majority)


def test_columns_are_the_kept_patterns(mutag):
    graphs, labels = mutag
    featurizer = murex.PatternFeaturizer(beam=1, max_patterns=7).fit(graphs, labels)
    X = featurizer.transform(graphs[:10])
    assert X.shape == (10, 7)
    best = featurizer.patterns_
    # MUTAG's labels are chemistry: the columns are named by their SMARTS.
    names = list(featurizer.get_feature_names_out())
    assert names == [p.smarts for p in best] and None not in names
    for column, pattern in enumerate(best):
        expected = [g for g in range(10) if g in set(sum(pattern.exact_graphs.values(), []))]
        assert list(np.flatnonzero(X[:, column])) == expected


def test_fit_transform_takes_the_training_matrix_from_the_fit(mutag, monkeypatch):
    graphs, labels = mutag
    featurizer = murex.PatternFeaturizer(beam=1, max_patterns=40)

    def no_second_match(*args, **kwargs):
        raise AssertionError("fit_transform matched the training graphs again")

    with monkeypatch.context() as patch:
        patch.setattr(murex.featurizer, "match", no_second_match)
        # One-shot iterables, read once.
        X = featurizer.fit_transform((g for g in graphs), iter(labels))
    assert X.shape == (len(graphs), 40) and X.dtype == np.int8
    assert np.array_equal(X, featurizer.transform(iter(graphs)))


def test_no_pattern_passing_gives_no_columns_and_a_warning():
    # The same graph in both classes: no pattern tells them apart.
    graph = nx.path_graph(3)
    nx.set_node_attributes(graph, "a", "label")
    nx.set_edge_attributes(graph, "x", "label")
    featurizer = murex.PatternFeaturizer(beam=1, good_pair_threshold=0.5)
    with pytest.warns(UserWarning, match="no pattern passed the thresholds"):
        X = featurizer.fit_transform([graph] * 4, [0, 0, 1, 1])
    assert X.shape == (4, 0)
    assert featurizer.transform([graph] * 3).shape == (3, 0)
    assert list(featurizer.get_feature_names_out()) == []


NITRO = ["c1ccccc1[N+](=O)[O-]", "Cc1ccc([N+](=O)[O-])cc1", "O=[N+]([O-])c1ccc2ccccc2c1", "O=[N+]([O-])CC"]
OTHERS = ["CCO", "CCCO", "c1ccccc1O", "CC(=O)O", "NCCO", "c1ccncc1"]


def test_smiles_strings_are_molecules_and_columns_are_named_by_smarts():
    featurizer = murex.PatternFeaturizer(beam=2)
    X = featurizer.fit_transform(NITRO + OTHERS, ["nitro"] * 4 + ["other"] * 6)
    names = list(featurizer.get_feature_names_out())
    assert len(names) == X.shape[1] == len(set(names)) > 0
    for name, pattern in zip(names, featurizer.patterns_):
        assert name.startswith(pattern.smarts) and Chem.MolFromSmarts(pattern.smarts) is not None
    molecules = [Chem.MolFromSmiles(s) for s in NITRO + OTHERS]
    assert np.array_equal(featurizer.transform(molecules), X)


def test_feature_names_of_other_graphs_are_readable_and_unique():
    def graph(*labels, link="call"):
        g = nx.DiGraph()
        for k, label in enumerate(labels):
            g.add_node(k, label=label)
        for k in range(len(labels) - 1):
            g.add_edge(k, k + 1, label=link)
        return g

    featurizer = murex.PatternFeaturizer(beam=1, chunk_threshold=0.0)
    featurizer.fit([graph("main", "parse")] * 2 + [graph("parse", "main")] * 2, [1, 1, 0, 0])
    names = list(featurizer.get_feature_names_out())
    assert "0:main 1:parse | 0-call->1" in names or "0:parse 1:main | 1-call->0" in names
    assert len(set(names)) == len(names)
    # Two patterns that read alike are told apart by their position.
    twin = featurizer.patterns_[0]
    featurizer.patterns_ = murex.Patterns([twin, twin], ["a", "b"], True, "networkx", "{}", False)
    assert list(featurizer.get_feature_names_out()) == [twin.text(), twin.text() + " (2)"]


def test_link_weights_reach_murex():
    # Link labels that a data file and efrl.ini could not hold raw.
    def graph(link):
        g = nx.Graph()
        g.add_node(0, label="a")
        g.add_node(1, label="b")
        g.add_node(2, label="c")
        g.add_edge(0, 1, label=link)
        g.add_edge(1, 2, label="y, z")
        return g

    graphs, labels = [graph("x (1)")] * 3 + [graph("w")] * 3, [0] * 3 + [1] * 3
    plain = murex.PatternFeaturizer(beam=2, chunk_function="frequency").fit(graphs, labels)
    # Weight 0 adds nothing: the link-weighted function is its plain twin.
    same = murex.PatternFeaturizer(beam=2, chunk_function="frequency_regarding_link",
                                   link_weights={"x (1)": 0.0}).fit(graphs, labels)
    assert [p.text() for p in same.patterns_] == [p.text() for p in plain.patterns_]
    # A weight of -1 on both link labels makes every pair type's value at most 0:
    # nothing is chunked, so no pattern of two links is found.
    none = murex.PatternFeaturizer(beam=2, chunk_function="frequency_regarding_link",
                                   link_weights={"x (1)": -1.0, "y, z": -1.0, "w": -1.0}).fit(graphs, labels)
    assert max(len(p.links) for p in plain.patterns_) == 2
    assert max((len(p.links) for p in none.patterns_), default=0) <= 1


def test_verbose_reports_stages_and_the_programs_progress(mutag, capfd):
    graphs, labels = mutag
    murex.PatternFeaturizer(beam=1).fit(graphs, labels)
    assert capfd.readouterr().err == ""
    murex.PatternFeaturizer(beam=1, verbose=1).fit(graphs, labels)
    err = capfd.readouterr().err
    assert "[PatternFeaturizer] murex: 188 graphs, 2 classes, beam 1 ..." in err
    assert re.search(r"\[PatternFeaturizer\] murex: .*: done in \d+\.\d s \(total \d+\.\d s\)", err)
    assert "[PatternFeaturizer] murex-report: exact support: done in" in err
    assert "Read data End" in err  # murex's own progress, passed through


def test_molecule_typing_and_refinement_reach_the_columns():
    salts = ["C[NH3+].[Cl-]", "CC[NH3+].[Cl-]", "CCC[NH3+].[Br-]", "NCCO.[Na+].[Cl-]"]
    neutral = ["CN", "CCN", "CCCO", "CCO"]
    featurizer = murex.PatternFeaturizer(beam=2, charges=True, largest_fragment=True, refine=2, refine_top=3)
    X = featurizer.fit_transform(salts + neutral, ["salt"] * 4 + ["neutral"] * 4)
    labels = {label for p in featurizer.patterns_ for label in p.nodes}
    assert "N+" in labels and not labels & {"Cl-", "Br-", "Na+"}
    # The refinement ran over the columns' run, and proves its best among them.
    refinement = featurizer.patterns_.refinement
    assert refinement["proven"] and refinement["k"] == 3 and refinement["min_support"] == 2
    assert np.array_equal(featurizer.transform(salts + neutral), X)
