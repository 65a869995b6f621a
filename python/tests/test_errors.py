import networkx as nx
import pytest
from rdkit import Chem
from sklearn.exceptions import NotFittedError

import murex


def test_a_failing_murex_raises_its_own_message(tmp_path):
    good = tmp_path / "good.txt"
    good.write_text("1 C 2(s)\n2 O\n")
    bad = tmp_path / "bad.txt"
    bad.write_text("1 C 2(s)\n2 O\n\n1 C 3(s)\n")
    with pytest.raises(murex.MurexError) as caught:
        murex.mine([good, bad], beam=1)
    assert caught.value.program == "murex"
    assert caught.value.status == 1
    assert str(caught.value).startswith("Error: ")
    assert "class_1.txt" in str(caught.value)
    assert "\a" not in str(caught.value)


def test_a_failing_murex_match_raises_its_own_message():
    graph = nx.DiGraph()
    graph.add_node(0, label="a")
    graph.add_node(1, label="b")
    graph.add_edge(0, 1, label="x")
    graphs = [graph, graph]
    other = nx.DiGraph()
    other.add_node(0, label="c")
    patterns = murex.mine(graphs + [other], ["p", "p", "q"], beam=1)
    with pytest.raises(murex.MurexError) as caught:
        murex.match(patterns, [Chem.MolFromSmiles("CC")])
    assert caught.value.program == "murex-match"
    assert str(caught.value).endswith("the patterns come from a run on directed graphs; molecules are undirected")


def test_missing_programs_are_named(monkeypatch, tmp_path):
    monkeypatch.setenv("MUREX_BIN_DIR", str(tmp_path))
    with pytest.raises(murex.MurexError, match="murex-convert is not in MUREX_BIN_DIR"):
        murex.mine([Chem.MolFromSmiles("CC"), Chem.MolFromSmiles("CO")], [0, 1])


@pytest.mark.parametrize("call, error, message", [
    (lambda: murex.mine([nx.path_graph(2)] * 2, [0, 1], chunk_function="nosuch"), ValueError, "chunk_function"),
    (lambda: murex.mine([nx.path_graph(2)] * 2, [0, 1]), ValueError, "has no 'label' attribute"),
    (lambda: murex.mine([nx.Graph()] * 2, [0, 1]), ValueError, "graph 0 has no nodes"),
    (lambda: murex.mine([Chem.MolFromSmiles("C"), nx.Graph()], [0, 1]), TypeError, "RDKit molecules .* or all networkx graphs"),
    (lambda: murex.mine([Chem.MolFromSmiles("C")] * 2, [0, 0]), ValueError, "at least two classes"),
    (lambda: murex.mine([Chem.MolFromSmiles("C")] * 2, [0]), ValueError, "one class label per graph"),
    (lambda: murex.PatternFeaturizer().transform([nx.Graph()]), NotFittedError, "not fitted"),
])
def test_unusable_arguments(call, error, message):
    with pytest.raises(error, match=message):
        call()


def two_graphs():
    graphs = []
    for label in "ab":
        graph = nx.Graph()
        graph.add_node(0, label=label)
        graph.add_node(1, label="c")
        graph.add_edge(0, 1, label="x")
        graphs.append(graph)
    return graphs


# Every setting is checked before any program runs, and the message names
# the parameter, what it must be and the value given.
@pytest.mark.parametrize("settings, message", [
    ({"beam": 1.7}, "'beam' parameter of {owner} must be an int in the range [0, inf). Got 1.7 instead."),
    ({"beam": -1}, "'beam' parameter of {owner} must be an int in the range [0, inf). Got -1 instead."),
    ({"beam": True}, "'beam' parameter of {owner} must be an int in the range [0, inf). Got True instead."),
    ({"chunk_threshold": float("nan")}, "'chunk_threshold' parameter of {owner} must be a float in the range "
                                        "[0.0, 1.0] (the values of 'frequency'). Got nan instead."),
    ({"chunk_threshold": 2}, "'chunk_threshold' parameter of {owner} must be a float in the range [0.0, 1.0]"),
    ({"chunk_threshold": "0.1"}, "'chunk_threshold' parameter of {owner} must be a float. Got '0.1' instead."),
    ({"chunk_function": "frequency_regarding_link", "chunk_threshold": float("inf")},
     "'chunk_threshold' parameter of {owner} must be a finite float"),
    ({"good_pair_threshold": float("nan")}, "'good_pair_threshold' parameter of {owner} must be a float in the "
                                            "range [0.0, inf) (the values of 'info_gain'). Got nan instead."),
    ({"good_pair_function": "norm_prb", "good_pair_threshold": 1.5}, "'good_pair_threshold' parameter of {owner} "
                                                                     "must be a float in the range [0.0, 1.0]"),
    ({"chunk_function": 3}, "'chunk_function' parameter of {owner} must be a str among {'frequency', "),
    ({"good_pair_function": "entropy"}, "'good_pair_function' parameter of {owner} must be a str among"),
    ({"induced": "yes"}, "'induced' parameter of {owner} must be a bool. Got 'yes' instead."),
    ({"threads": 0}, "'threads' parameter of {owner} must be an int in the range [1, 1024] or None. Got 0"),
    ({"verbose": -1}, "'verbose' parameter of {owner} must be an int in the range [0, inf). Got -1 instead."),
    ({"chunk_function": "frequency_regarding_link"}, "'link_weights' parameter of {owner} must be a dict {link "
                                                     "label: weight} with chunk_function 'frequency_regarding_link'"),
    ({"link_weights": {"x": float("nan")}}, "'link_weights' parameter of {owner} must be a dict {link label: "
                                            "weight} of finite float weights. Got {'x': nan} instead."),
    ({"link_weights": 5}, "'link_weights' parameter of {owner} must be a dict {link label: weight}. Got 5"),
    ({"node_label": ["label"]}, "'node_label' parameter of {owner} must be a hashable attribute name"),
    ({"max_patterns": 0}, "'max_patterns' parameter of {owner} must be an int in the range [1, inf) or None"),
    ({"max_patterns": 2.0}, "'max_patterns' parameter of {owner} must be an int in the range [1, inf) or None"),
])
def test_settings_are_checked_before_anything_runs(settings, message, monkeypatch):
    # No program may run: any attempt fails loudly.
    monkeypatch.setenv("MUREX_BIN_DIR", "/nonexistent")
    graphs, labels = two_graphs(), [0, 1]
    with pytest.raises(murex.InvalidParameterError) as caught:
        murex.PatternFeaturizer(**settings).fit(graphs, labels)
    assert message.replace("{owner}", "PatternFeaturizer") in str(caught.value)
    assert isinstance(caught.value, ValueError) and isinstance(caught.value, TypeError)
    if "max_patterns" not in settings:
        with pytest.raises(murex.InvalidParameterError) as caught:
            murex.mine(graphs, labels, **settings)
        assert message.replace("{owner}", "mine()") in str(caught.value)


def test_labels_that_would_be_written_alike_are_refused(monkeypatch):
    monkeypatch.setenv("MUREX_BIN_DIR", "/nonexistent")
    graphs = two_graphs()
    graphs[0].nodes[1]["label"] = 1
    graphs[1].nodes[1]["label"] = "1"
    with pytest.raises(ValueError, match="graph 1: the node labels 1 and '1' would both be written as '1'"):
        murex.mine(graphs, [0, 1])
    graphs = two_graphs()
    graphs[1].edges[0, 1]["label"] = ("x",)
    graphs[0].edges[0, 1]["label"] = "('x',)"
    with pytest.raises(ValueError, match="link labels .* would both be written as"):
        murex.mine(graphs, [0, 1])


def test_directed_patterns_do_not_apply_to_undirected_graphs():
    graphs = [g.to_directed() for g in two_graphs()]
    patterns = murex.mine(graphs * 2, [0, 1, 0, 1], beam=1, draw=False)
    assert patterns.directed and len(patterns) > 0
    with pytest.raises(ValueError, match="directed graphs .* only, and these are undirected"):
        murex.match(patterns, two_graphs())
    # Undirected graphs as DiGraphs (a link each way) are matched.
    assert murex.match(patterns, graphs).shape == (2, len(patterns))


@pytest.mark.parametrize("graphs, message", [
    (["CCO", "C1CC"], "graph 1: 'C1CC' is neither a data file nor a SMILES string RDKit can read"),
    (["no/such/file.txt"], "graph 0: 'no/such/file.txt' is neither a data file nor a SMILES"),
    ("CCO", "graphs must be a list .* got one str"),
    (Chem.MolFromSmiles("C"), "graphs must be a list .* got one Mol"),
    (5, "graphs must be a list .* got int"),
])
def test_unusable_graphs(graphs, message):
    with pytest.raises((ValueError, TypeError), match=message):
        murex.mine(graphs, [0, 1])
