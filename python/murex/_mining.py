"""mine(): runs murex (and murex-convert for molecules, murex-report for
readable results) in a temporary folder and returns the patterns."""

import csv
import hashlib
import json
import numbers
import os
import shutil

import numpy as np

from . import _graphs
from ._params import CHUNK_FUNCTIONS, GOOD_PAIR_FUNCTIONS, Checker
from ._programs import Progress, Workspace

__all__ = ["CHUNK_FUNCTIONS", "GOOD_PAIR_FUNCTIONS", "Pattern", "Patterns", "mine", "check_settings"]


class Pattern:
    """One pattern of a run, as murex-report describes it.

    nodes          node labels, by position (for networkx graphs, the labels
                   exactly as given, whatever their type)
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
    svg            the drawing (SVG text), or None (mine(draw=False))
    number         the pattern's number in the run (its column in murex-match)
    closed         True when no larger reported pattern has the same exact
                   graphs (True when the run's patterns.json does not say)
    refined        True for a pattern the refinement found (mine(refine=...)),
                   not the search: it has no search score (None) and rank 0,
                   and its support and graphs equal the exact ones
    """

    def __init__(self, record, classes, member_of, svg, codec=None, directed=False):
        self.number = record["pattern"]
        self.rank = record["rank"]
        self.score = record["score"]
        self.exact_rank = record["exact_rank"]
        self.exact_score = record["exact_score"]
        node = (lambda t: codec.label(t, False)) if codec else (lambda t: t)
        link = (lambda t: codec.label(t, True)) if codec else (lambda t: t)
        self.nodes = [node(label) for label in record["nodes"]]
        self.links = [(entry["from"] - 1, entry["to"] - 1, link(entry["label"])) for entry in record["links"]]
        self.smarts = record["smarts"]
        self.closed = bool(record.get("closed", True))
        self.refined = bool(record.get("refined", False))
        self.svg = svg
        self.directed = directed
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

    def text(self):
        """The pattern in one line: its SMARTS for chemistry patterns, else its
        nodes and links, such as "0:main 1:parse | 0-call->1"."""
        if self.smarts:
            return self.smarts
        nodes = " ".join(f"{k}:{label}" for k, label in enumerate(self.nodes))
        arrow = "->" if self.directed else "-"
        links = ", ".join(f"{i}-{label}{arrow}{j}" for i, j, label in self.links)
        return f"{nodes} | {links}" if links else nodes

    def __repr__(self):
        return f"<Pattern {self.number}: {self.text()}, score {self.score}, exact support {self.exact_support}>"

    def _repr_svg_(self):
        return self.svg


class Patterns(list):
    """The patterns of one run, in the run's order, with what is needed to
    apply them to other graphs (murex.match, PatternFeaturizer).

    classes        the class labels, in murex's class order
    directed       whether the run's graphs were directed
    kind           "molecules", "networkx" or "files": what was mined
    patterns_json  the run's patterns.json text
    refinement     what the refinement did (mine(refine=...)), else None: a
                   dict of min_support (graphs), k, proven (True: no connected
                   pattern with that support scores above the k-th of `best`),
                   best_remaining_bound (None when proven), patterns_expanded,
                   seconds, cpu_seconds and best (the numbers of the k best
                   patterns, the run's own and refined ones, best first)
    occurrences    the mined graphs' exact 0/1 matrix (graphs x patterns, as
                   murex.match would give for the graphs given to mine(), in
                   their order; the files' graphs one file after the other)
    """

    def __init__(self, patterns, classes, directed, kind, patterns_json, keep_hydrogens, occurrences=None,
                 codec=None):
        super().__init__(patterns)
        self.classes = classes
        self.directed = directed
        self.kind = kind
        self.patterns_json = patterns_json
        self.keep_hydrogens = keep_hydrogens
        self.occurrences = occurrences
        self.codec = codec

    @property
    def refinement(self):
        return json.loads(self.patterns_json).get("refinement") if self.patterns_json else None

    def subset(self, numbers):
        """The patterns whose numbers are in `numbers`, in the run's order."""
        numbers = set(numbers)
        data = json.loads(self.patterns_json)
        data["patterns"] = [record for record in data["patterns"] if record["pattern"] in numbers]
        columns = [k for k, p in enumerate(self) if p.number in numbers]
        occurrences = None if self.occurrences is None else self.occurrences[:, columns]
        return Patterns([self[k] for k in columns], self.classes, self.directed, self.kind,
                        json.dumps(data, indent=1), self.keep_hydrogens, occurrences, self.codec)

    def distinct(self):
        """One pattern per distinct set of exact graphs, as a Patterns of the
        run's order: of the patterns found in the same graphs, the closed
        one, then the best by exact score, then the lowest number. Their
        occurrence columns are pairwise different."""
        chosen = {}
        for pattern in self:
            key = tuple(tuple(pattern.exact_graphs.get(label, ())) for label in self.classes)
            held = chosen.get(key)
            if held is None or _preference(pattern) < _preference(held):
                chosen[key] = pattern
        return self.subset(p.number for p in chosen.values())

    def best(self, count=10, exact=True, closed=True):
        """The `count` best patterns, by exact score (or the search's score,
        which refined patterns do not have); closed ones only unless `closed`
        is False (a pattern that is not closed has the graphs of a larger
        one, which says more)."""
        key = (lambda p: p.exact_rank) if exact else (lambda p: p.rank)
        return sorted((p for p in self if (p.closed or not closed) and (exact or not p.refined)), key=key)[:count]

    def refined(self):
        """The refined patterns alone (mine(refine=...)), as a Patterns."""
        return self.subset(p.number for p in self if p.refined)


def _preference(pattern):
    """Sorts the patterns of one set of exact graphs: closed first, then by
    exact score (unknown last), then by number."""
    score = pattern.exact_score
    return (not pattern.closed, score is None, -score if score is not None else 0, pattern.number)


def check_settings(check, chunk_function, chunk_threshold, good_pair_function, good_pair_threshold, beam, directed,
                   induced, dummy_labels, link_weights, keep_hydrogens, node_label, edge_label, threads, draw,
                   verbose, charges=False, largest_fragment=False, normalise=False):
    """Every setting of a run checked (`check` names the caller in messages);
    returns them as a dict, numbers as the run uses them."""
    chunk, good = check.thresholds(chunk_function, chunk_threshold, good_pair_function, good_pair_threshold)
    return {
        "chunk_function": chunk_function, "chunk_threshold": chunk,
        "good_pair_function": good_pair_function, "good_pair_threshold": good,
        "beam": check.integer("beam", beam, 0),
        "directed": check.boolean("directed", directed, none=True),
        "induced": check.boolean("induced", induced),
        "dummy_labels": check.boolean("dummy_labels", dummy_labels),
        "link_weights": check.link_weights(link_weights, chunk_function),
        "keep_hydrogens": check.boolean("keep_hydrogens", keep_hydrogens),
        "charges": check.boolean("charges", charges),
        "largest_fragment": check.boolean("largest_fragment", largest_fragment),
        "normalise": check.boolean("normalise", normalise),
        "node_label": check.hashable("node_label", node_label),
        "edge_label": check.hashable("edge_label", edge_label),
        "threads": check.integer("threads", threads, 1, 1024, none=True),
        "draw": check.boolean("draw", draw),
        "verbose": check.verbose(verbose),
    }


def _class_order(classes):
    labels = set(classes)
    try:
        return sorted(labels)
    except TypeError:
        return sorted(labels, key=repr)


# The molecule reading settings of mine() and murex-convert's options for them.
TYPING_OPTIONS = {"keep_hydrogens": "--keep-hydrogens", "charges": "--charges",
                  "largest_fragment": "--largest-fragment", "normalise": "--normalise"}


def _prepare_molecules(work, graphs, classes, settings):
    """Writes the molecules and converts them with murex-convert; returns the
    class files in class order and a function mapping (class, graph number)
    to the molecule's position."""
    folder = work.folder
    order = _class_order(classes)
    index = {label: k for k, label in enumerate(order)}
    _graphs.write_sdf(os.path.join(folder, "input.sdf"),
                      graphs, {"murex_class": [index[c] for c in classes]})
    # The classes are the caller's own labels: however many or small, they
    # are meant.
    args = ["chem", "input.sdf", "-o", "run", "--class-field", "murex_class",
            "--allow-many-classes"]
    args += [option for name, option in TYPING_OPTIONS.items() if settings[name]]
    with work.progress.stage(f"murex-convert: {len(graphs)} molecules"):
        work.run("murex-convert", args)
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


def _prepare_networkx(folder, graphs, classes, node_label, edge_label, codec):
    order = _class_order(classes)
    run = os.path.join(folder, "run")
    os.mkdir(run)
    class_files = []
    members = []
    for k, label in enumerate(order):
        positions = [p for p, c in enumerate(classes) if c == label]
        name = f"class_{k}.txt"
        _graphs.write_data_file(os.path.join(run, name), [graphs[p] for p in positions], positions, codec,
                                node_label, edge_label)
        class_files.append(name)
        members.append(positions)
    return order, class_files, lambda c, g: members[c][g - 1]


def _prepare_files(folder, files, classes):
    run = os.path.join(folder, "run")
    os.mkdir(run)
    class_files = []
    for k, path in enumerate(files):
        name = f"class_{k}.txt"
        shutil.copyfile(path, os.path.join(run, name))
        class_files.append(name)
    labels = list(classes) if classes is not None else [
        os.path.splitext(os.path.basename(os.fsdecode(p)))[0] for p in files]
    if len(labels) != len(files) or len(set(labels)) != len(labels):
        raise ValueError("classes: one distinct name per data file")
    return labels, class_files, lambda c, g: g


def _efrl_lines(weights, codec):
    lines = []
    for label, weight in weights.items():
        if codec is not None:
            token = codec.token(label, True, "link_weights: ")
        else:
            token = label if isinstance(label, str) else str(label)
            if not token or any(c in token for c in " \t\n\r(),"):
                raise ValueError(f"link_weights: the link label {label!r} cannot stand in a data file's link "
                                 "N(L), nor in efrl.ini")
        lines.append(f"{token},{weight!r}\n")
    return lines


def read_occurrences(path, patterns, class_files, rows, row_of):
    """The exact occurrence matrix murex-report wrote (occurrences.csv) as a
    rows x patterns array, row `row_of(class, graph number)` for each graph."""
    column_of = {f"pattern_{p.number}": k for k, p in enumerate(patterns)}
    class_of = {name: k for k, name in enumerate(class_files)}
    matrix = np.zeros((rows, len(patterns)), dtype=np.int8)
    with open(path, encoding="utf-8", newline="") as table:
        reader = csv.reader(table)
        header = next(reader)
        columns = [(at, column_of[name]) for at, name in enumerate(header) if name in column_of]
        if len(columns) != len(patterns):
            raise RuntimeError(f"{path}: {len(columns)} pattern columns for {len(patterns)} patterns")
        where = header.index("class_file"), header.index("graph_number")
        first = columns[0][0] if columns else len(header)
        contiguous = [at for at, _ in columns] == list(range(first, first + len(columns)))
        order = np.array([k for _, k in columns], dtype=np.intp)
        for row in reader:
            row_number = row_of(class_of[row[where[0]]], int(row[where[1]]))
            if contiguous and columns:
                values = np.frombuffer("".join(row[first:first + len(columns)]).encode("ascii"), dtype=np.uint8)
                if values.size != len(columns):
                    raise RuntimeError(f"{path}: a row that is not 0/1 per pattern")
                matrix[row_number, order] = values - ord("0")
            else:
                for at, k in columns:
                    matrix[row_number, k] = int(row[at])
    return matrix


RUN_RECORD = "run_record.tsv"


def _file_print(path):
    """The size in bytes and the SHA-256 of a file."""
    digest = hashlib.sha256()
    size = 0
    with open(path, "rb") as data:
        for block in iter(lambda: data.read(1 << 16), b""):
            digest.update(block)
            size += len(block)
    return size, digest.hexdigest()


def write_run_record(run, class_files):
    """Writes the run record (run_record.tsv) of the murex run just ended in
    the folder `run`, in the format murex-mine writes: what the run read and
    wrote, which murex-report checks the folder against."""
    def line(role, name):
        size, digest = _file_print(os.path.join(run, name))
        return f"{role}\t{name}\tbytes={size}\tsha256={digest}"
    lines = ["murex run record 1",
             "# What the run read and wrote; murex-report checks the run folder against it."]
    lines += [line("class_file", name) for name in class_files]
    if os.path.exists(os.path.join(run, "murex.ini")):
        lines.append(line("settings", "murex.ini"))
    lines.append(line("status", "initial_status.out"))
    with open(os.path.join(run, "good_pair.out"), "rb") as text:
        patterns = sum(1 for row in text.read().split(b"\n") if row.startswith(b"evaluation= "))
    lines.append(line("good_pairs", "good_pair.out") + f"\tpatterns={patterns}")
    with open(os.path.join(run, RUN_RECORD), "w", encoding="utf-8", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


def mine(graphs, classes=None, chunk_function="frequency", chunk_threshold=0.1,
         good_pair_function="info_gain", good_pair_threshold=0.0, *, beam=5, directed=None,
         induced=False, dummy_labels=False, link_weights=None, keep_hydrogens=False,
         node_label="label", edge_label="label", threads=None, draw=True, verbose=0,
         charges=False, largest_fragment=False, normalise=False,
         refine=None, refine_top=20, refine_budget=600, refine_patterns=None):
    """Mines the patterns that tell the classes apart, with the real murex.

    graphs     RDKit molecules or SMILES strings, or networkx graphs (node and
               link labels, any hashable values, in the attributes
               `node_label` and `edge_label`), with `classes` their class
               labels, one per graph; or a list of murex data files, one per
               class, with `classes` the class names (default: the file names
               without extension). Any iterable, read once.
    chunk_function, chunk_threshold, good_pair_function, good_pair_threshold
               the evaluation settings murex.ini holds
    beam       -b, the beam width (0 stops before the first chunking step)
    directed   -d 1 instead of 0: default from the graphs (networkx
               DiGraphs), False for molecules and data files
    induced    -s 0 (induced subgraphs) instead of -s 1
    dummy_labels  -d 2 / -d 3: cheap canonical labels by node numbering
    link_weights  {link label: weight}, efrl.ini, for the *_regarding_link functions
    keep_hydrogens  molecules keep their hydrogens as nodes
    charges    atom labels carry formal charges (N+, O-, Fe+2)
    largest_fragment  each molecule's largest fragment only (salts stripped)
    normalise  RDKit's standardiser first: one spelling per functional group
               (nitro, N-oxides, ...). The four molecule settings are
               murex-convert's options; they are recorded in the patterns
               (patterns_json's "typing"), and match() reads molecules by them
    threads    for murex-report's exact matching (default: every core)
    draw       False draws nothing (murex-report --no-drawings)
    verbose    0 says nothing; more: a line per stage with its elapsed time,
               and the programs' own progress, on standard error
    refine     None, or a minimum support (a fraction of all graphs above 0
               and below 1, or a count of graphs from 1): then the best
               connected patterns with that support join the results
               (murex-report --refine), marked `refined`, and the Patterns'
               `refinement` says whether they are proven the best
    refine_top how many best patterns the refinement keeps (--top)
    refine_budget, refine_patterns
               the refinement stops after so many seconds (0: no limit) or
               patterns expanded (None: no limit), and then says how far from
               the best it may be

    Returns a Patterns list. Raises MurexError with the program's message
    when a program fails, ValueError or TypeError for unusable arguments.
    Nothing is left behind, whatever happens: not the temporary folder, not a
    running program, not even on Ctrl-C or SIGTERM.
    """
    settings = check_settings(Checker("mine()"), chunk_function, chunk_threshold, good_pair_function,
                              good_pair_threshold, beam, directed, induced, dummy_labels, link_weights,
                              keep_hydrogens, node_label, edge_label, threads, draw, verbose, charges,
                              largest_fragment, normalise)
    settings.update(check_refinement(Checker("mine()"), refine, refine_top, refine_budget, refine_patterns))
    return run_mining(graphs, classes, settings, "murex.mine")


def check_refinement(check, refine, top, budget, patterns):
    """The refinement's settings checked, as murex-report's arguments
    (none when `refine` is None)."""
    if refine is None:
        return {"refine": []}
    if isinstance(refine, bool) or not isinstance(refine, numbers.Real):
        raise check.fail("refine", "None, a float in the range (0.0, 1.0) or an int in the range [1, inf)", refine)
    if isinstance(refine, numbers.Integral):
        support = str(check.integer("refine", refine, 1))
    else:
        fraction = float(refine)
        if not 0.0 < fraction < 1.0:
            raise check.fail("refine", "None, a float in the range (0.0, 1.0) or an int in the range [1, inf)",
                             refine)
        support = repr(fraction)
    args = ["--refine", support, "--top", check.integer("refine_top", top, 1, 1000000),
            "--refine-budget", f"{check.integer('refine_budget', budget, 0)}s"]
    patterns = check.integer("refine_patterns", patterns, 1, none=True)
    if patterns is not None:
        args += ["--refine-budget", patterns]
    return {"refine": args}


def run_mining(graphs, classes, settings, name):
    """mine() with checked settings; `name` heads the progress lines."""
    s = settings
    kind, graphs = _graphs.gather(graphs)
    codec = None
    if kind != "files":
        try:
            classes = None if classes is None else list(classes)
        except TypeError:
            raise TypeError(f"classes must be an iterable of class labels; got {type(classes).__name__}") from None
        if classes is None or len(classes) != len(graphs):
            raise ValueError(f"classes: one class label per graph ({len(graphs)} graphs, "
                             f"{'none' if classes is None else len(classes)} labels)")
        for label in classes:
            try:
                hash(label)
            except TypeError:
                raise TypeError(f"classes: the class label {label!r} is not hashable") from None
    if kind == "molecules" and s["directed"]:
        raise ValueError("molecules are undirected: directed=True does not apply")
    progress = Progress(s["verbose"], name)
    with Workspace(progress) as work:
        folder = work.folder
        if kind == "files":
            order, class_files, member_of = _prepare_files(folder, graphs, classes)
            is_directed = bool(s["directed"])
        elif kind == "molecules":
            is_directed = False
            order, class_files, member_of = _prepare_molecules(work, graphs, classes, s)
        else:
            is_directed = _graphs.is_directed(graphs) if s["directed"] is None else s["directed"]
            codec = _graphs.LabelCodec()
            order, class_files, member_of = _prepare_networkx(folder, graphs, classes, s["node_label"],
                                                              s["edge_label"], codec)
        if len(order) < 2:
            raise ValueError("mining needs at least two classes")
        run = os.path.join(folder, "run")
        with open(os.path.join(run, "murex.ini"), "w", encoding="utf-8") as out:
            out.write(f"#CEVALFUNC {s['chunk_function']} {s['chunk_threshold']!r}\n"
                      f"#GEVALFUNC {s['good_pair_function']} {s['good_pair_threshold']!r}\n")
        if s["link_weights"] is not None:
            lines = _efrl_lines(s["link_weights"], codec)
            with open(os.path.join(run, "efrl.ini"), "w", encoding="utf-8", errors="surrogatepass") as out:
                out.writelines(lines)
        mode = (2 if s["dummy_labels"] else 0) + (1 if is_directed else 0)
        count = len(graphs) if kind != "files" else f"{len(graphs)} files of"
        with progress.stage(f"murex: {count} graphs, {len(order)} classes, beam {s['beam']}"):
            work.run("murex", ["-c", len(order), "-f", ",".join(class_files), "-d", mode,
                               "-s", 0 if s["induced"] else 1, "-b", s["beam"]], run, keep_output=False)
        write_run_record(run, class_files)
        report_args = [".", "-f", ",".join(class_files)]
        if kind == "molecules":
            report_args += ["--map", "graph_map.tsv"]
        if s["dummy_labels"] and is_directed:
            report_args.append("--dummy-labels")
        if s["threads"]:
            report_args += ["-j", s["threads"]]
        if not s["draw"]:
            report_args.append("--no-drawings")
        report_args += s.get("refine", [])
        with progress.stage("murex-report: exact support" + (", drawings" if s["draw"] else "") +
                            (", refinement" if s.get("refine") else "")):
            work.run("murex-report", report_args, run)
        report = os.path.join(run, "report")
        with open(os.path.join(report, "patterns.json"), encoding="utf-8") as text:
            patterns_json = text.read()
        data = json.loads(patterns_json)
        patterns = []
        for record in data["patterns"]:
            svg = None
            if s["draw"]:
                drawing = os.path.join(report, "patterns", f"pattern_{record['pattern']}.svg")
                if os.path.exists(drawing):
                    with open(drawing, encoding="utf-8") as text:
                        svg = text.read()
            patterns.append(Pattern(record, order, member_of, svg, codec, is_directed))
        if kind == "files":
            counts = [entry["graphs"] for entry in data["classes"]]
            starts = np.cumsum([0] + counts)
            rows, row_of = int(starts[-1]), (lambda c, g: int(starts[c]) + g - 1)
        else:
            rows, row_of = len(graphs), member_of
        occurrences = read_occurrences(os.path.join(report, "occurrences.csv"), patterns, class_files, rows, row_of)
    progress.say(f"{len(patterns)} patterns")
    return Patterns(patterns, order, is_directed, kind, patterns_json, s["keep_hydrogens"], occurrences, codec)
