"""Closed patterns: murex-report's flag read into each Pattern, best() showing
closed ones, and the featurizer's columns distinct (one per set of graphs)."""

import json

import numpy as np
import pytest

import murex
from murex._mining import Pattern


def record(number, exact_rank, exact_score, graphs, closed=None, links=1):
    """A patterns.json record of classes "a" and "b": `graphs` is the exact
    graphs of each, (a graphs, b graphs)."""
    entry = {
        "pattern": number, "rank": number, "score": exact_score, "exact_rank": exact_rank,
        "exact_score": exact_score, "nodes": ["x"] * (links + 1), "smarts": None,
        "links": [{"from": k + 1, "to": k + 2, "label": "y"} for k in range(links)],
        "classes": [{"class": c, "support": len(g), "exact_support": len(g), "graphs": list(g),
                     "exact_graphs": list(g)} for c, g in enumerate(graphs)],
    }
    if closed is not None:
        entry["closed"] = closed
    return entry


def patterns_of(records):
    classes = ["a", "b"]
    text = json.dumps({"patterns": records})
    return murex.Patterns([Pattern(r, classes, lambda c, g: g, None) for r in records], classes, False,
                          "files", text, False)


@pytest.mark.parametrize("flag, expected", [(True, True), (False, False), (None, True)])
def test_closed_is_read_and_true_when_the_file_does_not_say(flag, expected):
    pattern = Pattern(record(1, 1, 0.5, ([1], []), closed=flag), ["a", "b"], lambda c, g: g, None)
    assert pattern.closed is expected


def test_best_and_distinct_prefer_closed_patterns():
    patterns = patterns_of([
        record(1, 3, 0.4, ([1, 2], [3]), closed=False),   # same graphs as 4, which is closed
        record(2, 1, 0.6, ([1], []), closed=False),       # same graphs as 3
        record(3, 2, 0.6, ([1], []), closed=True),
        record(4, 4, 0.4, ([1, 2], [3]), closed=True),
        record(5, 5, 0.3, ([2], [3]), closed=True),       # same graphs as 6, both closed: 5 kept
        record(6, 6, 0.3, ([2], [3]), closed=True),
        record(7, 7, 0.1, ([], [3]), closed=False),       # alone with its graphs: kept though not closed
    ])
    assert [p.number for p in patterns.best(3)] == [3, 4, 5]
    assert [p.number for p in patterns.best(3, closed=False)] == [2, 3, 1]
    assert [p.number for p in patterns.best(3, exact=False)] == [3, 4, 5]
    distinct = patterns.distinct()
    assert isinstance(distinct, murex.Patterns)
    assert [p.number for p in distinct] == [3, 4, 5, 7]
    assert [r["pattern"] for r in json.loads(distinct.patterns_json)["patterns"]] == [3, 4, 5, 7]
    # Among closed patterns of one set of graphs, the better exact score wins.
    better = patterns_of([record(1, 2, 0.2, ([1], [2]), closed=True), record(2, 1, 0.3, ([1], [2]), closed=True)])
    assert [p.number for p in better.distinct()] == [2]


def exact_set(pattern):
    return tuple(tuple(graphs) for graphs in pattern.exact_graphs.values())


def test_a_run_flags_patterns_and_best_shows_closed_ones(mutag):
    graphs, labels = mutag
    patterns = murex.mine(graphs, labels, beam=1, draw=False)
    assert all(isinstance(p.closed, bool) for p in patterns)
    # MUTAG has many patterns found in the same graphs as a larger one.
    not_closed = [p for p in patterns if not p.closed]
    assert not_closed and len(not_closed) < len(patterns)
    for pattern in not_closed:
        assert any(exact_set(other) == exact_set(pattern) and len(other.links) > len(pattern.links)
                   for other in patterns), pattern
    best = patterns.best(5)
    assert len(best) == 5 and all(p.closed for p in best)
    assert patterns.best(5, closed=False) == sorted(patterns, key=lambda p: p.exact_rank)[:5]
    assert any(not p.closed for p in patterns.best(5, closed=False))
    # The README's listing: the best five, each of its own graphs.
    listed = patterns.distinct().best(5)
    assert len({exact_set(p) for p in listed}) == 5 and all(p.closed for p in listed)
    distinct = patterns.distinct()
    assert len(distinct) == len({exact_set(p) for p in patterns})
    assert np.array_equal(distinct.occurrences, patterns.occurrences[:, [patterns.index(p) for p in distinct]])
    assert len({column.tobytes() for column in distinct.occurrences.T}) == len(distinct)


def test_featurizer_columns_are_distinct_and_max_patterns_counts_distinct_ones(mutag):
    graphs, labels = mutag
    patterns = murex.mine(graphs, labels, beam=1, draw=False)
    everything = murex.PatternFeaturizer(beam=1)
    X = everything.fit_transform(graphs, labels)
    assert [p.number for p in everything.patterns_] == [p.number for p in patterns.distinct()]
    assert X.shape == (len(graphs), len({exact_set(p) for p in patterns}))
    assert len({column.tobytes() for column in X.T}) == X.shape[1]
    assert len(everything.get_feature_names_out()) == X.shape[1]

    featurizer = murex.PatternFeaturizer(beam=1, max_patterns=12)
    X = featurizer.fit_transform(graphs, labels)
    assert X.shape == (len(graphs), 12)
    assert len({column.tobytes() for column in X.T}) == 12
    kept = {p.number for p in patterns.distinct().best(12, closed=False)}
    assert [p.number for p in featurizer.patterns_] == [p.number for p in patterns if p.number in kept]
    assert list(featurizer.get_feature_names_out()) == [p.smarts for p in featurizer.patterns_]
    assert np.array_equal(X, featurizer.transform(graphs))
