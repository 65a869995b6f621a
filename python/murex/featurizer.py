"""PatternFeaturizer: mined patterns as features for scikit-learn."""

from sklearn.base import BaseEstimator, TransformerMixin

from ._matching import match
from ._mining import mine


class PatternFeaturizer(TransformerMixin, BaseEstimator):
    """A scikit-learn transformer: `fit` mines the patterns that tell the
    classes of the training graphs apart (murex.mine with these settings),
    `transform` gives any graphs' exact 0/1 containment matrix of them
    (murex.match). Graphs are RDKit molecules or networkx graphs.

    Usable in a Pipeline and in cross-validation; after fitting,
    `patterns_` holds the mined patterns (the columns, in order).
    `max_patterns` keeps only the best so many by exact score (None: all).
    """

    def __init__(self, chunk_function="frequency", chunk_threshold=0.1, good_pair_function="info_gain",
                 good_pair_threshold=0.0, beam=5, induced=False, dummy_labels=False, keep_hydrogens=False,
                 node_label="label", edge_label="label", max_patterns=None, threads=None):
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

    def fit(self, X, y):
        patterns = mine(list(X), list(y), self.chunk_function, self.chunk_threshold, self.good_pair_function,
                        self.good_pair_threshold, beam=self.beam, induced=self.induced,
                        dummy_labels=self.dummy_labels, keep_hydrogens=self.keep_hydrogens,
                        node_label=self.node_label, edge_label=self.edge_label, threads=self.threads, draw=False)
        if self.max_patterns is not None:
            keep = {p.number for p in patterns.best(self.max_patterns)}
            patterns = patterns.subset(keep)
        self.patterns_ = patterns
        self.n_features_out_ = len(patterns)
        return self

    def transform(self, X):
        if not hasattr(self, "patterns_"):
            from sklearn.exceptions import NotFittedError
            raise NotFittedError("PatternFeaturizer is not fitted yet: call fit first")
        return match(self.patterns_, list(X), self.node_label, self.edge_label, self.threads)

    def get_feature_names_out(self, input_features=None):
        return [f"pattern_{p.number}" for p in self.patterns_]
