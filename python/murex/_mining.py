"""mine(): runs murex (and murex-convert for molecules, murex-report for
readable results) in a temporary folder and returns the patterns."""

import csv
import json
import os
import shutil
import tempfile

from . import _graphs
from ._programs import run_program

CHUNK_FUNCTIONS = ("frequency", "frequency_2", "frequency_3", "gini", "frequency_regarding_link",
                   "frequency_regarding_link_2", "frequency_regarding_link_3")
GOOD_PAIR_FUNCTIONS = ("frequency", "gini", "info_gain", "norm_prb")


class Pattern:
    """One pattern of a run, as murex-report describes it.

    nodes          node labels, by position
    links          (i, j, label) tuples, i and j 0-based positions in `nodes`
                   (from i to j in directed runs)
    score, rank    the search's good-pair score and rank (1 = best)
    exact_score, exact_rank
                   the same on the exact sets (None when unknown)
    support, exact_support
                   per class label: how many graphs the search bound the
                   pattern in / how many graphs contain it
    graphs, exact_graphs
                   per class label, the graphs themselves: positions in the
                   list given to mine() for molecules and networkx graphs,
                   1-based graph numbers within the class file for data files
    smarts         a SMARTS query for chemistry patterns, else None
    svg            the drawing (SVG text), or None
    number         the pattern's number in the run (its column in murex-match)
    """

    def __init__(self, record, classes, member_of, svg):
        self.number = record["pattern"]
        self.rank = record["rank"]
        self.score = record["score"]
        self.exact_rank = record["exact_rank"]
        self.exact_score = record["exact_score"]
        self.nodes = list(record["nodes"])
        self.links = [(link["from"] - 1, link["to"] - 1, link["label"]) for link in record["links"]]
        self.smarts = record["smarts"]
        self.svg = svg
        self.support = {}
        self.exact_support = {}
        self.graphs = {}
        self.exact_graphs = {}
        for entry in record["classes"]:
            label = classes[entry["class"]]
            self.support[label] = entry["support"]
            self.exact_support[label] = entry["exact_support"]
            self.graphs[label] = [member_of(entry["class"], g) for g in entry["graphs"]]
            self.exact_graphs[label] = [member_of(entry["class"], g) for g in entry["exact_graphs"]]

    def __repr__(self):
        text = self.smarts or " ".join(self.nodes)
        return f"<Pattern {self.number}: {text}, score {self.score}, exact support {self.exact_support}>"

    def _repr_svg_(self):
        return self.svg


class Patterns(list):
    """The patterns of one run, in the run's order, with what is needed to
    apply them to other graphs (murex.match, PatternFeaturizer).

    classes        the class labels, in murex's class order
    directed       whether the run's graphs were directed
    kind           "molecules", "networkx" or "files": what was mined
    patterns_json  the run's patterns.json text
    """

    def __init__(self, patterns, classes, directed, kind, patterns_json, keep_hydrogens):
        super().__init__(patterns)
        self.classes = classes
        self.directed = directed
        self.kind = kind
        self.patterns_json = patterns_json
        self.keep_hydrogens = keep_hydrogens

    def subset(self, numbers):
        """The patterns whose numbers are in `numbers`, in the run's order."""
        numbers = set(numbers)
        data = json.loads(self.patterns_json)
        data["patterns"] = [record for record in data["patterns"] if record["pattern"] in numbers]
        return Patterns([p for p in self if p.number in numbers], self.classes, self.directed, self.kind,
                        json.dumps(data, indent=1), self.keep_hydrogens)

    def best(self, count=10, exact=True):
        """The `count` best patterns, by exact score (or the search's score)."""
        key = (lambda p: p.exact_rank) if exact else (lambda p: p.rank)
        return sorted(self, key=key)[:count]


def _ini_text(chunk_function, chunk_threshold, good_pair_function, good_pair_threshold):
    if chunk_function not in CHUNK_FUNCTIONS:
        raise ValueError(f"chunk_function {chunk_function!r}: one of {', '.join(CHUNK_FUNCTIONS)}")
    if good_pair_function not in GOOD_PAIR_FUNCTIONS:
        raise ValueError(f"good_pair_function {good_pair_function!r}: one of {', '.join(GOOD_PAIR_FUNCTIONS)}")
    return (f"#CEVALFUNC {chunk_function} {float(chunk_threshold)!r}\n"
            f"#GEVALFUNC {good_pair_function} {float(good_pair_threshold)!r}\n")


def _class_order(classes):
    labels = set(classes)
    try:
        return sorted(labels)
    except TypeError:
        return sorted(labels, key=repr)


def _prepare_molecules(folder, graphs, classes, keep_hydrogens):
    """Writes the molecules and converts them with murex-convert; returns the
    class files in class order and a function mapping (class, graph number)
    to the molecule's position."""
    order = _class_order(classes)
    index = {label: k for k, label in enumerate(order)}
    _graphs.write_sdf(os.path.join(folder, "input.sdf"),
                      graphs, {"murex_class": [index[c] for c in classes]})
    args = ["chem", "input.sdf", "-o", "run", "--class-field", "murex_class"]
    if keep_hydrogens:
        args.append("--keep-hydrogens")
    run_program("murex-convert", args, folder)
    files = {}
    positions = {}
    with open(os.path.join(folder, "run", "graph_map.tsv"), encoding="utf-8", newline="") as table:
        for row in csv.DictReader(table, delimiter="\t"):
            position = int(row["source_index"]) - 1
            files[index[classes[position]]] = row["class_file"]
            positions[(row["class_file"], int(row["graph_number"]))] = position
    if len(files) < len(order):
        missing = [repr(order[k]) for k in range(len(order)) if k not in files]
        raise ValueError(f"class {', '.join(missing)} has no molecule with atoms")
    class_files = [files[k] for k in range(len(order))]
    return order, class_files, lambda c, g: positions[(class_files[c], g)]


def _prepare_networkx(folder, graphs, classes, node_label, edge_label):
    order = _class_order(classes)
    run = os.path.join(folder, "run")
    os.mkdir(run)
    class_files = []
    members = []
    for k, label in enumerate(order):
        positions = [p for p, c in enumerate(classes) if c == label]
        name = f"class_{k}.txt"
        _graphs.write_data_file(os.path.join(run, name), [graphs[p] for p in positions], positions,
                                node_label, edge_label)
        class_files.append(name)
        members.append(positions)
    return order, class_files, lambda c, g: members[c][g - 1]


def _prepare_files(folder, files, classes):
    run = os.path.join(folder, "run")
    os.mkdir(run)
    class_files = []
    for k, path in enumerate(files):
        if not os.path.isfile(path):
            raise FileNotFoundError(f"no data file {os.fspath(path)}")
        name = f"class_{k}.txt"
        shutil.copyfile(path, os.path.join(run, name))
        class_files.append(name)
    labels = list(classes) if classes is not None else [os.path.splitext(os.path.basename(p))[0] for p in files]
    if len(labels) != len(files) or len(set(labels)) != len(labels):
        raise ValueError("classes: one distinct name per data file")
    return labels, class_files, lambda c, g: g


def _is_file_list(graphs):
    return len(graphs) > 0 and all(isinstance(g, (str, os.PathLike)) for g in graphs)


def mine(graphs, classes=None, chunk_function="frequency", chunk_threshold=0.1,
         good_pair_function="info_gain", good_pair_threshold=0.0, *, beam=5, directed=None,
         induced=False, dummy_labels=False, link_weights=None, keep_hydrogens=False,
         node_label="label", edge_label="label", threads=None, draw=True):
    """Mines the patterns that tell the classes apart, with the real murex.

    graphs     RDKit molecules, or networkx graphs (node and link labels in
               the attributes `node_label` and `edge_label`), with `classes`
               their class labels, one per graph; or a list of murex data
               files, one per class, with `classes` the class names (default:
               the file names without extension)
    chunk_function, chunk_threshold, good_pair_function, good_pair_threshold
               the evaluation settings murex.ini holds
    beam       -b, the beam width (0 stops before the first chunking step)
    directed   -d 1 instead of 0: default from the graphs (networkx
               DiGraphs), False for molecules and data files
    induced    -s 0 (induced subgraphs) instead of -s 1
    dummy_labels  -d 2 / -d 3: cheap canonical labels by node numbering
    link_weights  {link label: weight}, efrl.ini, for the *_regarding_link functions
    keep_hydrogens  molecules keep their hydrogens as nodes
    threads    for murex-report's exact matching (default: every core)
    draw       False skips reading the drawings

    Returns a Patterns list. Raises MurexError with the program's message
    when a program fails, ValueError or TypeError for unusable arguments.
    """
    graphs = list(graphs)
    ini = _ini_text(chunk_function, chunk_threshold, good_pair_function, good_pair_threshold)
    with tempfile.TemporaryDirectory(prefix="murex-") as folder:
        if _is_file_list(graphs):
            kind = "files"
            order, class_files, member_of = _prepare_files(folder, graphs, classes)
            is_directed = bool(directed)
        else:
            kind = _graphs.kind_of(graphs)
            classes = None if classes is None else list(classes)
            if classes is None or len(classes) != len(graphs):
                raise ValueError("classes: one class label per graph")
            if kind == "molecules":
                if directed:
                    raise ValueError("molecules are undirected: directed=True does not apply")
                is_directed = False
                order, class_files, member_of = _prepare_molecules(folder, graphs, classes, keep_hydrogens)
            else:
                is_directed = _graphs.is_directed(graphs) if directed is None else bool(directed)
                order, class_files, member_of = _prepare_networkx(folder, graphs, classes, node_label, edge_label)
        if len(order) < 2:
            raise ValueError("mining needs at least two classes")
        run = os.path.join(folder, "run")
        with open(os.path.join(run, "murex.ini"), "w", encoding="utf-8") as out:
            out.write(ini)
        if link_weights:
            with open(os.path.join(run, "efrl.ini"), "w", encoding="utf-8") as out:
                out.writelines(f"{_graphs.writable_label(label, True)},{float(w)!r}\n"
                               for label, w in link_weights.items())
        mode = (2 if dummy_labels else 0) + (1 if is_directed else 0)
        run_program("murex", ["-c", len(order), "-f", ",".join(class_files), "-d", mode,
                              "-s", 0 if induced else 1, "-b", int(beam)], run, keep_output=False)
        report_args = [".", "-f", ",".join(class_files)]
        if kind == "molecules":
            report_args += ["--map", "graph_map.tsv"]
        if dummy_labels and is_directed:
            report_args.append("--dummy-labels")
        if threads:
            report_args += ["-j", int(threads)]
        run_program("murex-report", report_args, run)
        report = os.path.join(run, "report")
        with open(os.path.join(report, "patterns.json"), encoding="utf-8") as text:
            patterns_json = text.read()
        records = json.loads(patterns_json)["patterns"]
        patterns = []
        for record in records:
            svg = None
            if draw:
                drawing = os.path.join(report, "patterns", f"pattern_{record['pattern']}.svg")
                if os.path.exists(drawing):
                    with open(drawing, encoding="utf-8") as text:
                        svg = text.read()
            patterns.append(Pattern(record, order, member_of, svg))
    return Patterns(patterns, order, is_directed, kind, patterns_json, keep_hydrogens)
