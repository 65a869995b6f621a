"""Graphs in and out of murex's data-file format, and molecules into SDF.

The data format splits lines at blanks and tabs, and a link token N(L) ends
its label at the first ")": labels are written as tokens that keep every
character they can (the others as %XX of their UTF-8 bytes), and read back
through the table of the labels written, so that they come back exactly.
"""

import os
from urllib.parse import unquote

# Characters a token cannot hold: blanks and tabs split tokens, line ends
# split lines (a CR at a line's end is dropped), "%" starts an escape; link
# labels also end at ")" and are listed in efrl.ini as "label,weight".
_NODE_ESCAPED = frozenset(" \t\n\r%")
_LINK_ESCAPED = _NODE_ESCAPED | frozenset("(),")
_EMPTY = "%"  # no escape is a lone "%", so no label collides with the empty one


def label_token(text, link):
    """The token a label's text is written as (a pure function of the text)."""
    if text == "":
        return _EMPTY
    escaped = _LINK_ESCAPED if link else _NODE_ESCAPED
    return "".join("".join(f"%{byte:02X}" for byte in c.encode("utf-8", "surrogatepass")) if c in escaped else c
                   for c in text)


def token_text(token):
    """The label text a token stands for (the inverse of label_token)."""
    return "" if token == _EMPTY else unquote(token, errors="surrogatepass")


class LabelCodec:
    """The labels of graphs and the tokens they are written as, both ways.

    Labels are any hashable values; Python-equal ones are one label. Two
    different labels whose texts give the same token (1 and "1") would be one
    label to murex: they are refused.
    """

    def __init__(self, tables=None):
        self._tokens = {False: {}, True: {}}  # link? -> {label: token}
        self._labels = {False: {}, True: {}}  # link? -> {token: label}
        if tables is not None:
            for link in (False, True):
                self._tokens[link] = dict(tables._tokens[link])
                self._labels[link] = dict(tables._labels[link])

    def copy(self):
        return LabelCodec(self)

    def token(self, label, link, where=""):
        tokens = self._tokens[link]
        try:
            return tokens[label]
        except KeyError:
            pass
        except TypeError:
            raise TypeError(f"{where}the {'link' if link else 'node'} label {label!r} is not hashable") from None
        token = label_token(str(label), link)
        other = self._labels[link].get(token, _NONE)
        if other is not _NONE:
            raise ValueError(f"{where}the {'link' if link else 'node'} labels {other!r} and {label!r} would both be "
                             f"written as {token!r}: murex could not tell them apart (make them distinct strings)")
        tokens[label] = token
        self._labels[link][token] = label
        return token

    def label(self, token, link):
        """The label written as `token` (its text when no label was)."""
        return self._labels[link].get(token, token_text(token))


_NONE = object()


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


def _is_path(item):
    return isinstance(item, (str, bytes, os.PathLike))


def _from_smiles(text, position):
    try:
        from rdkit import Chem, rdBase
    except ImportError:
        raise ValueError(f"graph {position}: {text!r} is no data file, and reading it as SMILES needs RDKit, "
                         "which is not installed") from None
    block = rdBase.BlockLogs() if hasattr(rdBase, "BlockLogs") else None
    try:
        molecule = Chem.MolFromSmiles(text)
    finally:
        del block
    if molecule is None:
        raise ValueError(f"graph {position}: {text!r} is neither a data file nor a SMILES string RDKit can read")
    return molecule


def gather(graphs):
    """The graphs as a list and their kind, read once from any iterable:
    ("files", paths) for names of murex data files that all exist, else
    ("molecules", RDKit molecules; SMILES strings read by RDKit) or
    ("networkx", graphs). ValueError or TypeError for anything else."""
    if isinstance(graphs, (str, bytes)) or is_molecule(graphs) or is_networkx(graphs):
        raise TypeError(f"graphs must be a list (or any iterable) of graphs; got one {type(graphs).__name__}")
    try:
        items = list(graphs)
    except TypeError:
        raise TypeError(f"graphs must be a list (or any iterable) of graphs; got {type(graphs).__name__}") from None
    if not items:
        raise ValueError("no graphs given")
    if all(_is_path(g) for g in items) and (
            any(isinstance(g, (bytes, os.PathLike)) for g in items) or all(os.path.isfile(g) for g in items)):
        for path in items:
            if not os.path.isfile(path):
                raise FileNotFoundError(f"no data file {os.fsdecode(path)}")
        return "files", items
    if all(is_networkx(g) for g in items):
        return "networkx", items
    molecules = []
    for position, item in enumerate(items):
        if isinstance(item, str):
            item = _from_smiles(item, position)
        molecules.append(item)
    if all(is_molecule(g) for g in molecules):
        return "molecules", molecules
    kinds = sorted({type(g).__name__ for g in items})
    raise TypeError("graphs must all be RDKit molecules (or SMILES strings) or all networkx graphs (or the "
                    f"argument a list of murex data files); got {', '.join(kinds)}")


def is_directed(graphs):
    directed = {g.is_directed() for g in graphs}
    if len(directed) > 1:
        raise ValueError("the graphs mix directed and undirected networkx graphs")
    return directed.pop()


def data_lines(graph, position, node_label, edge_label, codec):
    """The node lines of one networkx graph in murex's data format."""
    if graph.number_of_nodes() == 0:
        raise ValueError(f"graph {position} has no nodes: murex cannot read an empty graph")
    where = f"graph {position}: "
    line_of = {node: number for number, node in enumerate(graph.nodes, start=1)}
    links = {node: [] for node in graph.nodes}
    for u, v, data in graph.edges(data=True):
        if edge_label not in data:
            raise ValueError(f"graph {position}: the link {u!r}-{v!r} has no {edge_label!r} attribute")
        links[u].append(f"{line_of[v]}({codec.token(data[edge_label], True, where)})")
    lines = []
    for node, data in graph.nodes(data=True):
        if node_label not in data:
            raise ValueError(f"graph {position}: node {node!r} has no {node_label!r} attribute")
        lines.append(" ".join([str(line_of[node]), codec.token(data[node_label], False, where), *links[node]]))
    return lines


def write_data_file(path, graphs, positions, codec, node_label="label", edge_label="label"):
    """Writes networkx graphs as a murex data file, their labels as `codec`'s
    tokens; `positions` name the graphs in errors."""
    blocks = ["\n".join(data_lines(g, p, node_label, edge_label, codec)) + "\n" for g, p in zip(graphs, positions)]
    with open(path, "w", encoding="utf-8", errors="surrogatepass", newline="\n") as out:
        out.write("\n".join(blocks))


# Reading, by murex's own rules: lines end at a line feed only (a CR just
# before it goes with it; a lone CR, a vertical tab or a form feed belong to a
# token), tokens are separated by blanks and tabs only, an empty line ends a
# graph, and the file's first graph starts before its first line.


def _lines(data):
    lines = data.split(b"\n")
    last = lines.pop()  # what follows the last line feed: a last line without one, or nothing
    lines = [line[:-1] if line.endswith(b"\r") else line for line in lines]
    if last:
        lines.append(last)
    return lines


def _tokens(line):
    return line.replace(b"\t", b" ").split(b" ")


def _text(token):
    return token.decode("utf-8", "surrogateescape")


def _leading_integer(text):
    """murex's target of a link: an optional sign and the leading digits (0 when none)."""
    k = 1 if text[:1] in (b"+", b"-") else 0
    end = k
    while end < len(text) and text[end:end + 1].isdigit():
        end += 1
    value = int(text[k:end]) if end > k else 0
    return -value if text[:1] == b"-" else value


def read_data_file(path, directed=False):
    """The graphs of a murex data file as networkx graphs (DiGraph when
    `directed`; MultiGraph kinds when a graph repeats a link), nodes numbered
    from 1 by their line within the graph, labels in the "label" attributes.

    The file is read as murex reads it, graph for graph (so that graph k of
    the list is murex's graph k + 1), and what murex refuses is a ValueError
    naming the file and line."""
    import networkx as nx

    with open(path, "rb") as data_file:
        data = data_file.read()
    name = os.fsdecode(path)
    graphs = []
    nodes = []  # labels of the current graph's nodes
    links = []  # (from, to, label, line) of the current graph

    def finish():
        graph = (nx.MultiDiGraph if directed else nx.MultiGraph)()
        for number, label in enumerate(nodes, start=1):
            graph.add_node(number, label=label)
        for source, target, label, line in links:
            if target > len(nodes):
                raise ValueError(f"{name}:{line}: a link names node {target}, which has no line in its graph")
            graph.add_edge(source, target, label=label)
        if max((len(graph.get_edge_data(u, v)) for u, v in graph.edges()), default=1) <= 1:
            graph = (nx.DiGraph if directed else nx.Graph)(graph)
        graphs.append(graph)
        nodes.clear()
        links.clear()

    ended = False  # the current graph was ended by an empty line
    for number, line in enumerate(_lines(data), start=1):
        if not line:
            if not ended:
                finish()
            ended = True
            continue
        ended = False
        tokens = [t for t in _tokens(line) if t]
        # A lone first token with nothing after it is no node line; one
        # followed by blanks (or a line of blanks) is a node with an empty label.
        if len(tokens) == 1 and line[-1:] not in (b" ", b"\t"):
            raise ValueError(f"{name}:{number}: a node line needs a number and a label")
        nodes.append(_text(tokens[1]) if len(tokens) > 1 else "")
        for token in tokens[2:]:
            open_at = token.find(b"(")
            target = _leading_integer(token[:open_at]) if open_at > 0 else 0
            if open_at <= 0 or token[:open_at].lower() != token[:open_at].upper() or target <= 0:
                raise ValueError(f"{name}:{number}: {_text(token)!r} is not a link N(L) to a node N from 1 on")
            close = token.find(b")", open_at + 1)
            if close < 0 or close == open_at + 1:
                raise ValueError(f"{name}:{number}: the link {_text(token)!r} has no label")
            links.append((len(nodes), target, _text(token[open_at + 1:close]), number))
    if not ended:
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
