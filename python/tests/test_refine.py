"""mine(refine=...): the refinement's best patterns join the results, marked
refined, with what the refinement did; its settings are checked before any
program runs."""

import os

import numpy as np
import pytest

import murex
from conftest import MUTAG

FILES = [os.path.join(MUTAG, "class_nonmutagenic.txt"), os.path.join(MUTAG, "class_mutagenic.txt")]


@pytest.fixture(scope="module")
def refined_run():
    # Beam 1 keeps the run small; the refinement then finds larger patterns.
    return murex.mine(FILES, beam=1, draw=False, refine=0.1, refine_top=10)


def test_refined_patterns_join_the_results_with_the_proof(refined_run):
    patterns = refined_run
    r = patterns.refinement
    assert r["proven"] is True and r["best_remaining_bound"] is None
    assert r["k"] == 10 and r["min_support"] == 19  # 10% of 188 graphs, rounded up
    by_number = {p.number: p for p in patterns}
    best = [by_number[n] for n in r["best"]]
    assert len(best) == 10
    scores = [p.exact_score for p in best]
    assert scores == sorted(scores, reverse=True)
    # No pattern of the run scores above the refinement's k-th best.
    assert all(p.exact_score <= scores[-1] + 1e-12 for p in patterns if p.number not in r["best"])
    refined = [p for p in patterns if p.refined]
    assert refined and all(p.number in r["best"] for p in refined)
    # MUTAG's best pattern at 10% support, by information gain.
    assert round(scores[0], 6) == 0.188485
    for p in refined:
        assert p.score is None and p.rank == 0
        assert sum(p.exact_support.values()) >= 19
        column = patterns.occurrences[:, patterns.index(p)]
        assert int(column.sum()) == sum(p.exact_support.values())
        rows = [g - 1 for g in p.exact_graphs["class_nonmutagenic"]] + \
               [g - 1 + 63 for g in p.exact_graphs["class_mutagenic"]]
        assert np.flatnonzero(column).tolist() == sorted(rows)


def test_refined_patterns_stand_apart_where_search_scores_count(refined_run):
    patterns = refined_run
    only = patterns.refined()
    assert isinstance(only, murex.Patterns) and only and all(p.refined for p in only)
    assert only.refinement == patterns.refinement
    assert not any(p.refined for p in patterns.best(len(patterns), exact=False, closed=False))
    assert any(p.refined for p in patterns.best(10, closed=False))


def test_matching_applies_refined_patterns_like_the_others(refined_run):
    patterns = refined_run.refined()
    matrix = murex.match(patterns, FILES)
    assert np.array_equal(matrix, patterns.occurrences)


def test_a_budget_of_patterns_leaves_the_result_unproven_with_a_bound():
    patterns = murex.mine(FILES, beam=1, draw=False, refine=0.1, refine_top=5, refine_patterns=1)
    r = patterns.refinement
    assert r["proven"] is False and r["patterns_expanded"] == 1
    best = max(p.exact_score for p in patterns)
    assert r["best_remaining_bound"] > best


def test_without_refine_nothing_is_refined():
    patterns = murex.mine(FILES, beam=1, draw=False)
    assert patterns.refinement is None
    assert not any(p.refined for p in patterns)


@pytest.mark.parametrize("name, value", [
    ("refine", 0.0), ("refine", 1.0), ("refine", 0), ("refine", -3), ("refine", True), ("refine", "0.1"),
    ("refine", float("nan")), ("refine_top", 0), ("refine_top", 2.5), ("refine_budget", -1),
    ("refine_budget", 1.5), ("refine_patterns", 0), ("refine_patterns", "10"),
])
def test_refinement_settings_are_checked_before_running(name, value, monkeypatch):
    from murex import _programs

    def no_program(*args, **kwargs):
        raise AssertionError("a program ran")

    monkeypatch.setattr(_programs.Workspace, "run", no_program)
    settings = {"refine": 0.1, name: value}
    with pytest.raises(murex.InvalidParameterError, match=repr(name)):
        murex.mine(FILES, **settings)
