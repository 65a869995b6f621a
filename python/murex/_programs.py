"""Finding and running the murex programs."""

import os
import shutil
import subprocess

from .errors import MurexError

PROGRAMS = ("murex", "murex-convert", "murex-report", "murex-match")


def find_program(name):
    """The path of the program `name`: in $MUREX_BIN_DIR when set, else on the PATH."""
    folder = os.environ.get("MUREX_BIN_DIR")
    if folder:
        path = os.path.join(folder, name)
        if os.path.isfile(path) and os.access(path, os.X_OK):
            return path
        raise MurexError(
            f"{name} is not in MUREX_BIN_DIR ({folder}): build it, or unset MUREX_BIN_DIR to use the PATH",
            program=name)
    path = shutil.which(name)
    if path is None:
        raise MurexError(
            f"cannot find the program {name} on the PATH: install murex (cmake --install, "
            "see the README) or set MUREX_BIN_DIR to the folder that holds it",
            program=name)
    return path


def _message_of(stderr, status):
    """The program's own error line: the last line of its standard error that
    names an error, else the last that says anything (murex rings a bell after
    its message; a progress bar's redraws split into lines of their own)."""
    lines = [line.replace("\a", "").strip() for line in stderr.splitlines()]
    lines = [line for line in lines if line]
    errors = [line for line in lines if "error" in line.lower()]
    if errors:
        return errors[-1]
    if lines:
        return lines[-1]
    return f"ended with status {status} and no message"


def run_program(name, args, cwd, keep_output=True):
    """Runs `name` with `args` in the folder `cwd`; returns its standard output
    (None unless `keep_output`: murex's progress lines can run to megabytes)
    and error as text, or raises MurexError with its message when it fails."""
    path = find_program(name)
    try:
        done = subprocess.run([path, *map(str, args)], cwd=cwd, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE if keep_output else subprocess.DEVNULL,
                              stderr=subprocess.PIPE)
    except OSError as error:
        raise MurexError(f"cannot run {path}: {error}", program=name) from error
    out = done.stdout.decode("utf-8", "replace") if keep_output else None
    err = done.stderr.decode("utf-8", "replace")
    if done.returncode != 0:
        raise MurexError(_message_of(err, done.returncode), program=name, status=done.returncode,
                         stderr=err)
    return out, err
