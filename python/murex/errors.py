"""The exception every failure of the murex programs becomes."""


class MurexError(RuntimeError):
    """A murex program failed, or could not be found or run.

    `str(error)` is the program's own message (murex's "Error: ..." line, or
    "murex-report: error: ..." and the like); `program` names the program,
    `status` is its exit status (None when it did not run) and `stderr` all
    it wrote to its standard error.
    """

    def __init__(self, message, program=None, status=None, stderr=""):
        super().__init__(message)
        self.message = message
        self.program = program
        self.status = status
        self.stderr = stderr


class InvalidParameterError(ValueError, TypeError):
    """A setting of mine(), match() or PatternFeaturizer that cannot be used:
    the message names the parameter, what it must be and what it was. Both a
    ValueError and a TypeError, as scikit-learn's own."""
