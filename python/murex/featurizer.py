"""PatternFeaturizer: mined patterns as features for scikit-learn."""

import warnings

import numpy as np
from sklearn.base import BaseEstimator, TransformerMixin

from ._matching import match
from ._mining import check_refinement, check_settings, run_mining
from ._params import Checker


class PatternFeaturizer(TransformerMixin, BaseEstimator):
    """A scikit-learn transformer: `fit` mines the patterns that tell the
    classes of the training graphs apart (murex.mine with these settings),
    `transform` gives any graphs' exact 0/1 containment matrix of them
    (murex.match). Graphs are RDKit molecules, SMILES strings or networkx
    graphs, in any iterable (read once).

    Usable in a Pipeline and in cross-validation; after fitting,
    `patterns_` holds the patterns of the columns, in order. The columns are
    distinct: of mined patterns found in the same training graphs only one is
    kept (Patterns.distinct: the closed one, then the best by exact score,
    then the lowest number). `max_patterns` keeps only the best so many of
    those by exact score (None: all).
    `link_weights` ({link label: weight}) is needed by the *_regarding_link
    chunk functions. `charges`, `largest_fragment` and `normalise` read
    molecules as murex.mine does (and transform reads them the same way).
    `refine` (a minimum support, as in murex.mine) adds the best connected
    patterns of that support as columns too (`refine_top` of them, within
    `refine_budget` seconds). `verbose` > 0 reports each stage with its elapsed time,
    and the programs' own progress, on standard error.

    When no pattern passes the thresholds, fitting warns and the features are
    a matrix of no columns.
    """

    def __init__(self, chunk_function="frequency", chunk_threshold=0.1, good_pair_function="info_gain",
                 good_pair_threshold=0.0, beam=5, induced=False, dummy_labels=False, keep_hydrogens=False,
                 node_label="label", edge_label="label", max_patterns=None, threads=None, link_weights=None,
                 verbose=0, charges=False, largest_fragment=False, normalise=False, refine=None, refine_top=20,
                 refine_budget=600):
        self.chunk_function = chunk_function
        self.chunk_threshold = chunk_threshold
        self.good_pair_function = good_pair_function
        self.good_pair_threshold = good_pair_threshold
        self.beam = beam
        self.induced = induced
        self.dummy_labels = dummy_labels
        self.keep_hydrogens = keep_hydrogens
        self.node_label = node_label
        self.edge_label = edge_label
        self.max_patterns = max_patterns
        self.threads = threads
        self.link_weights = link_weights
        self.verbose = verbose
        self.charges = charges
        self.largest_fragment = largest_fragment
        self.normalise = normalise
        self.refine = refine
        self.refine_top = refine_top
        self.refine_budget = refine_budget

    def _mine(self, X, y):
        check = Checker(type(self).__name__)
        settings = check_settings(check, self.chunk_function, self.chunk_threshold, self.good_pair_function,
                                  self.good_pair_threshold, self.beam, None, self.induced, self.dummy_labels,
                                  self.link_weights, self.keep_hydrogens, self.node_label, self.edge_label,
                                  self.threads, False, self.verbose, self.charges, self.largest_fragment,
                                  self.normalise)
        settings.update(check_refinement(check, self.refine, self.refine_top, self.refine_budget, None))
        max_patterns = check.integer("max_patterns", self.max_patterns, 1, none=True)
        if y is None:
            raise ValueError(f"{type(self).__name__} needs the class labels y to fit")
        # Patterns found in the same graphs would make identical columns:
        # one of each set of graphs is kept, and max_patterns counts those.
        patterns = run_mining(X, y, settings, type(self).__name__).distinct()
        if max_patterns is not None and len(patterns) > max_patterns:
            patterns = patterns.subset({p.number for p in patterns.best(max_patterns, closed=False)})
        if not patterns:
            warnings.warn(f"{type(self).__name__}: no pattern passed the thresholds (chunk_threshold="
                          f"{self.chunk_threshold!r}, good_pair_threshold={self.good_pair_threshold!r}): the "
                          "features are a matrix of no columns", UserWarning, stacklevel=3)
        self.patterns_ = patterns
        self.n_features_out_ = len(patterns)
        return patterns

    def fit(self, X, y):
        self._mine(X, y)
        return self

    def fit_transform(self, X, y=None, **fit_params):
        """fit, and the training graphs' features: the exact occurrences
        murex-report found while fitting (the graphs are not matched again)."""
        return self._mine(X, y).occurrences.copy()

    def transform(self, X):
        if not hasattr(self, "patterns_"):
            from sklearn.exceptions import NotFittedError
            raise NotFittedError("PatternFeaturizer is not fitted yet: call fit first")
        return match(self.patterns_, X, self.node_label, self.edge_label, self.threads, self.verbose)

    def get_feature_names_out(self, input_features=None):
        """A name per column: the pattern's SMARTS for molecules, else its
        nodes and links in one line (Pattern.text); a name that two patterns
        share gets " (2)", " (3)", ... on its later columns."""
        if not hasattr(self, "patterns_"):
            from sklearn.exceptions import NotFittedError
            raise NotFittedError("PatternFeaturizer is not fitted yet: call fit first")
        names = []
        taken = set()
        for pattern in self.patterns_:
            base = pattern.text()
            name, copy = base, 1
            while name in taken:
                copy += 1
                name = f"{base} ({copy})"
            taken.add(name)
            names.append(name)
        return np.asarray(names, dtype=object)
