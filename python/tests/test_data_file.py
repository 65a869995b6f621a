"""murex.read_data_file reads a data file as murex itself reads it."""

import pytest

import murex


def graphs_of(tmp_path, data, directed=False):
    path = tmp_path / "graphs.txt"
    path.write_bytes(data)
    return [(dict(g.nodes(data="label")), sorted((u, v, d["label"]) for u, v, d in g.edges(data=True)))
            for g in murex.read_data_file(path, directed)]


@pytest.mark.parametrize("data, graphs", [
    # A link's target is its leading digits: "2.5(s)" links to node 2.
    (b"1 C 2.5(s)\n2 O\n", [({1: "C", 2: "O"}, [(1, 2, "s")])]),
    # Lines end at a line feed only: a lone CR belongs to a token.
    (b"1 C\r 2(s)\n2 O\n", [({1: "C\r", 2: "O"}, [(1, 2, "s")])]),
    # Only blanks and tabs separate tokens: a vertical tab belongs to one.
    (b"1 C\x0b2(s)\n", [({1: "C\x0b2(s)"}, [])]),
    (b"1\tC\t2(s)\n2 O\n", [({1: "C", 2: "O"}, [(1, 2, "s")])]),
    # A CR before the line feed goes with it; a last line without one keeps it.
    (b"1 C 2(s)\r\n2 O\r", [({1: "C", 2: "O\r"}, [(1, 2, "s")])]),
    # An empty line ends a graph; more of them end nothing more; a leading one ends an empty graph.
    (b"1 C\n\n\n1 O\n", [({1: "C"}, []), ({1: "O"}, [])]),
    (b"\n1 C\n", [({}, []), ({1: "C"}, [])]),
    (b"", [({}, [])]),
    # A node followed by blanks, or a line of blanks, has an empty label.
    (b"1 \n \n", [({1: "", 2: ""}, [])]),
    # The label ends at the first ")"; a sign and what follows it are murex's to read.
    (b"1 C +2(a(b)c\n2 O\n", [({1: "C", 2: "O"}, [(1, 2, "a(b")])]),
    (b"1 \xc3\xa9 2(\xe2\x86\x92)\n2 O\n", [({1: "\u00e9", 2: "O"}, [(1, 2, "\u2192")])]),
])
def test_read_as_murex_reads(tmp_path, data, graphs):
    assert graphs_of(tmp_path, data) == graphs


@pytest.mark.parametrize("data, message", [
    (b"1 C\n2\n", ":2: a node line needs a number and a label"),
    # One line: its tokens are "2(s)\r2" (a link to node 2) and "O".
    (b"1 C 2(s)\r2 O\n", "graphs.txt:1: 'O' is not a link"),
    (b"1 C 0(s)\n", ":1: '0\\(s\\)' is not a link"),
    (b"1 C -1(s)\n", ":1: '-1\\(s\\)' is not a link"),
    (b"1 C 2x(s)\n2 O\n", ":1: '2x\\(s\\)' is not a link"),
    (b"1 C (s)\n", ":1: '\\(s\\)' is not a link"),
    (b"1 C 2()\n2 O\n", ":1: the link '2\\(\\)' has no label"),
    (b"1 C 2(s\n2 O\n", ":1: the link '2\\(s' has no label"),
    (b"1 C 3(s)\n2 O\n\n1 N\n", ":1: a link names node 3, which has no line in its graph"),
])
def test_refused_as_murex_refuses(tmp_path, data, message):
    with pytest.raises(ValueError, match=message):
        graphs_of(tmp_path, data)


def test_directed_and_repeated_links(tmp_path):
    path = tmp_path / "graphs.txt"
    path.write_bytes(b"1 a 2(x) 2(x)\n2 b 1(y)\n")
    undirected = murex.read_data_file(path)
    assert undirected[0].is_multigraph() and undirected[0].number_of_edges() == 3
    path.write_bytes(b"1 a 2(x)\n2 b 1(y)\n")
    directed = murex.read_data_file(path, directed=True)[0]
    assert sorted(directed.edges(data="label")) == [(1, 2, "x"), (2, 1, "y")]
