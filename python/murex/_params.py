"""Checks of the settings of mine() and PatternFeaturizer, with messages in
scikit-learn's style: the parameter, what it must be, and what it was."""

import math
import numbers
from collections.abc import Mapping

from .errors import InvalidParameterError

CHUNK_FUNCTIONS = ("frequency", "frequency_2", "frequency_3", "gini", "frequency_regarding_link",
                   "frequency_regarding_link_2", "frequency_regarding_link_3")
GOOD_PAIR_FUNCTIONS = ("frequency", "gini", "info_gain", "norm_prb")

# The values each function can take (murex accepts a pattern when its value
# is at least the threshold): a threshold outside cannot be meant. The
# link-weighted functions scale by weights that may be negative.
_CHUNK_RANGES = {"frequency": (0.0, 1.0), "frequency_2": (0.0, math.inf), "frequency_3": (0.0, 2.0),
                 "gini": (0.0, 1.0), "frequency_regarding_link": (-math.inf, math.inf),
                 "frequency_regarding_link_2": (-math.inf, math.inf),
                 "frequency_regarding_link_3": (-math.inf, math.inf)}
_GOOD_PAIR_RANGES = {"frequency": (0.0, 1.0), "gini": (0.0, 1.0), "info_gain": (0.0, math.inf),
                     "norm_prb": (0.0, 1.0)}


class Checker:
    """Checks parameters for `owner` ("mine()", "PatternFeaturizer")."""

    def __init__(self, owner):
        self.owner = owner

    def _fail(self, kind, name, must, value):
        # Both a ValueError and a TypeError, as scikit-learn's own: callers
        # catch either.
        return InvalidParameterError(f"The {name!r} parameter of {self.owner} must be {must}. Got {value!r} instead.")

    def fail(self, name, must, value):
        """The error for parameter `name` that must be `must` and was `value`."""
        return self._fail(ValueError, name, must, value)

    def choice(self, name, value, options):
        if not isinstance(value, str) or value not in options:
            kind = ValueError if isinstance(value, str) else TypeError
            raise self._fail(kind, name, "a str among {" + ", ".join(repr(o) for o in options) + "}", value)
        return value

    def real(self, name, value, low=-math.inf, high=math.inf, why=""):
        if isinstance(value, bool) or not isinstance(value, numbers.Real):
            raise self._fail(TypeError, name, "a float", value)
        number = float(value)
        if math.isnan(number) or math.isinf(number) or not low <= number <= high:
            must = "a finite float"
            if low > -math.inf or high < math.inf:
                must = (("(" if math.isinf(low) else "[") + f"{_bound(low)}, {_bound(high)}" +
                        (")" if math.isinf(high) else "]"))
                must = f"a float in the range {must}"
            raise self._fail(ValueError, name, must + why, value)
        return number

    def integer(self, name, value, low, high=None, none=False):
        if none and value is None:
            return None
        if isinstance(value, bool) or not isinstance(value, numbers.Integral):
            raise self._fail(TypeError, name, _int_range(low, high, none), value)
        if value < low or (high is not None and value > high):
            raise self._fail(ValueError, name, _int_range(low, high, none), value)
        return int(value)

    def boolean(self, name, value, none=False):
        if none and value is None:
            return None
        if not isinstance(value, (bool,)) and type(value).__name__ != "bool_":
            raise self._fail(TypeError, name, "a bool" + (" or None" if none else ""), value)
        return bool(value)

    def verbose(self, value):
        if isinstance(value, bool):
            return int(value)
        return self.integer("verbose", value, 0)

    def hashable(self, name, value):
        try:
            hash(value)
        except TypeError:
            raise self._fail(TypeError, name, "a hashable attribute name (a str)", value) from None
        return value

    def thresholds(self, chunk_function, chunk_threshold, good_pair_function, good_pair_threshold):
        self.choice("chunk_function", chunk_function, CHUNK_FUNCTIONS)
        self.choice("good_pair_function", good_pair_function, GOOD_PAIR_FUNCTIONS)
        low, high = _CHUNK_RANGES[chunk_function]
        chunk = self.real("chunk_threshold", chunk_threshold, low, high, f" (the values of {chunk_function!r})")
        low, high = _GOOD_PAIR_RANGES[good_pair_function]
        good = self.real("good_pair_threshold", good_pair_threshold, low, high,
                         f" (the values of {good_pair_function!r})")
        return chunk, good

    def link_weights(self, value, chunk_function):
        if value is None:
            if "regarding_link" in chunk_function:
                raise self._fail(ValueError, "link_weights",
                                 f"a dict {{link label: weight}} with chunk_function {chunk_function!r}", value)
            return None
        try:
            pairs = dict(value) if not isinstance(value, Mapping) else dict(value.items())
        except (TypeError, ValueError):
            raise self._fail(TypeError, "link_weights", "a dict {link label: weight}", value) from None
        for label, weight in pairs.items():
            if isinstance(weight, bool) or not isinstance(weight, numbers.Real) or not math.isfinite(weight):
                raise self._fail(ValueError if isinstance(weight, numbers.Real) else TypeError, "link_weights",
                                 "a dict {link label: weight} of finite float weights", value)
        return {label: float(weight) for label, weight in pairs.items()}


def _bound(value):
    if math.isinf(value):
        return "inf" if value > 0 else "-inf"
    return repr(value)


def _int_range(low, high, none):
    text = f"an int in the range [{low}, {'inf' if high is None else high}" + (")" if high is None else "]")
    return text + (" or None" if none else "")

