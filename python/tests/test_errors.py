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
