"""murex from Python: mine discriminative patterns in RDKit molecules,
networkx graphs or murex data files with the real murex programs, apply them
to new graphs, and use them as features in scikit-learn.

    import murex
    patterns = murex.mine(molecules, labels)
    for p in patterns.best(5):
        print(p.smarts, p.exact_support)
    X = murex.match(patterns, other_molecules)       # 0/1, graphs x patterns

murex.PatternFeaturizer does both inside a scikit-learn Pipeline.

Molecules may be given as SMILES strings; every list of graphs may be any
iterable. The programs are found in $MUREX_BIN_DIR when it is set, else in the
folder recorded when the package was installed, else on the PATH.
"""

from ._graphs import read_data_file
from ._matching import match
from ._mining import CHUNK_FUNCTIONS, GOOD_PAIR_FUNCTIONS, Pattern, Patterns, mine
from ._screening import screen
from ._programs import PROGRAMS, find_program
from .errors import InvalidParameterError, MurexError


def __getattr__(name):
    # scikit-learn is needed only for the featurizer.
    if name == "PatternFeaturizer":
        from .featurizer import PatternFeaturizer
        return PatternFeaturizer
    raise AttributeError(f"module 'murex' has no attribute {name!r}")


__all__ = ["mine", "match", "read_data_file", "Pattern", "Patterns", "PatternFeaturizer", "MurexError",
           "InvalidParameterError", "find_program", "PROGRAMS", "CHUNK_FUNCTIONS", "GOOD_PAIR_FUNCTIONS"]
__version__ = "0.1.0"
