"""Graphs in and out of murex's data-file format, and molecules into SDF."""

import os
import warnings

_LINE_BREAKERS = " \t\r\n"
_LINK_BREAKERS = "(),"


def writable_label(label, link):
    """The label as murex-convert writes it: blanks, tabs and line ends become
    "_" (and "(", ")" and "," in link labels, which murex's link tokens and
    efrl.ini use); an empty label becomes "_"."""
    text = str(label)
    return "".join("_" if c in _LINE_BREAKERS or (link and c in _LINK_BREAKERS) else c for c in text) or "_"


class _Labels:
    """Rewrites labels as writable_label does and warns once per changed label."""

    def __init__(self):
        self._seen = {}

    def __call__(self, label, link):
        key = (str(label), link)
        if key not in self._seen:
            out = writable_label(label, link)
            if out != key[0]:
                warnings.warn(f"{'link' if link else 'node'} label {key[0]!r} written as {out!r}", stacklevel=4)
            self._seen[key] = out
        return self._seen[key]


def is_molecule(graph):
    try:
        from rdkit import Chem
    except ImportError:
        return False
    return isinstance(graph, Chem.Mol)


def is_networkx(graph):
    try:
        import networkx as nx
    except ImportError:
        return False
    return isinstance(graph, nx.Graph)


def kind_of(graphs):
    """"molecules" or "networkx" for a sequence of one kind; TypeError otherwise."""
    if not graphs:
        raise ValueError("no graphs given")
    if all(is_molecule(g) for g in graphs):
        return "molecules"
    if all(is_networkx(g) for g in graphs):
        return "networkx"
    kinds = sorted({type(g).__name__ for g in graphs})
    raise TypeError("graphs must all be RDKit molecules or all networkx graphs (or the argument a list of "
                    f"murex data files); got {', '.join(kinds)}")


def is_directed(graphs):
    directed = {g.is_directed() for g in graphs}
    if len(directed) > 1:
        raise ValueError("the graphs mix directed and undirected networkx graphs")
    return directed.pop()


def data_lines(graph, position, node_label, edge_label, labels):
    """The node lines of one networkx graph in murex's data format."""
    if graph.number_of_nodes() == 0:
        raise ValueError(f"graph {position} has no nodes: murex cannot read an empty graph")
    line_of = {}
    for number, node in enumerate(graph.nodes, start=1):
        line_of[node] = number
    links = {node: [] for node in graph.nodes}
    for u, v, data in graph.edges(data=True):
        if edge_label not in data:
            raise ValueError(f"graph {position}: the link {u!r}-{v!r} has no {edge_label!r} attribute")
        links[u].append(f"{line_of[v]}({labels(data[edge_label], True)})")
    lines = []
    for node, data in graph.nodes(data=True):
        if node_label not in data:
            raise ValueError(f"graph {position}: node {node!r} has no {node_label!r} attribute")
        lines.append(" ".join([str(line_of[node]), labels(data[node_label], False), *links[node]]))
    return lines


def write_data_file(path, graphs, positions, node_label="label", edge_label="label"):
    """Writes networkx graphs as a murex data file; `positions` name them in errors."""
    labels = _Labels()
    blocks = ["\n".join(data_lines(g, p, node_label, edge_label, labels)) + "\n" for g, p in zip(graphs, positions)]
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write("\n".join(blocks))


def read_data_file(path, directed=False):
    """The graphs of a murex data file as networkx graphs (DiGraph when
    `directed`; MultiGraph kinds when a graph repeats a link), nodes numbered
    from 1 by their line within the graph, labels in the "label" attributes."""
    import networkx as nx

    graphs = []
    current = []

    def finish():
        if not current:
            return
        graph = (nx.MultiDiGraph if directed else nx.MultiGraph)()
        for number, (label, _) in enumerate(current, start=1):
            graph.add_node(number, label=label)
        for number, (_, links) in enumerate(current, start=1):
            for target, label in links:
                if target not in graph:
                    raise ValueError(f"{path}: graph {len(graphs) + 1}: node {number} links to node {target}, "
                                     "which the graph does not have")
                graph.add_edge(number, target, label=label)
        if max((len(graph.get_edge_data(u, v)) for u, v in graph.edges()), default=1) <= 1:
            graph = (nx.DiGraph if directed else nx.Graph)(graph)
        graphs.append(graph)
        current.clear()

    with open(path, encoding="utf-8") as text:
        for number, line in enumerate(text, start=1):
            tokens = line.split()
            if not tokens:
                finish()
                continue
            if len(tokens) < 2:
                raise ValueError(f"{path}:{number}: a node line needs a number and a label")
            links = []
            for token in tokens[2:]:
                target, _, rest = token.partition("(")
                if not target.isdigit() or not rest.endswith(")"):
                    raise ValueError(f"{path}:{number}: {token!r} is not a link N(L)")
                links.append((int(target), rest[:-1]))
            current.append((tokens[1], links))
    finish()
    return graphs


def write_sdf(path, molecules, properties=None):
    """Writes RDKit molecules to an SDF file, each titled by its position from
    1 and, when `properties` is given, with that data field per molecule."""
    from rdkit import Chem

    writer = Chem.SDWriter(os.fspath(path))
    try:
        for position, molecule in enumerate(molecules):
            copy = Chem.Mol(molecule)
            copy.SetProp("_Name", str(position + 1))
            for name, values in (properties or {}).items():
                copy.SetProp(name, str(values[position]))
            writer.write(copy)
    finally:
        writer.close()
