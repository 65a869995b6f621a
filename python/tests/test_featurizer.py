import numpy as np
from sklearn.linear_model import LogisticRegression
from sklearn.model_selection import StratifiedKFold, cross_val_score
from sklearn.pipeline import make_pipeline

import murex


def test_cross_validated_pipeline_beats_the_majority_class(mutag):
    graphs, labels = mutag
    pipeline = make_pipeline(murex.PatternFeaturizer(beam=2), LogisticRegression(max_iter=1000))
    folds = StratifiedKFold(n_splits=5, shuffle=True, random_state=0)
    accuracy = cross_val_score(pipeline, graphs, labels, cv=folds)
    majority = max(np.mean(labels), 1 - np.mean(labels))
    assert accuracy.mean() > majority + 0.1, (accuracy, majority)


def test_columns_are_the_kept_patterns(mutag):
    graphs, labels = mutag
    featurizer = murex.PatternFeaturizer(beam=1, max_patterns=7).fit(graphs, labels)
    X = featurizer.transform(graphs[:10])
    assert X.shape == (10, 7)
    best = featurizer.patterns_
    # MUTAG's labels are chemistry: the columns are named by their SMARTS.
    names = list(featurizer.get_feature_names_out())
    assert names == [p.smarts for p in best] and None not in names
    for column, pattern in enumerate(best):
        expected = [g for g in range(10) if g in set(sum(pattern.exact_graphs.values(), []))]
        assert list(np.flatnonzero(X[:, column])) == expected
