"""Finding and running the murex programs, in a private folder that nothing
outlives: not a failure, not Ctrl-C, not SIGTERM."""

import codecs
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

from .errors import MurexError

PROGRAMS = ("murex", "murex-convert", "murex-report", "murex-match")


def installed_bin_dir():
    """The folder of the programs recorded when the package was installed
    (the prefix's bin folder), or None for a package that was not installed
    that way."""
    try:
        from ._install import BIN_DIR
    except ImportError:
        return None
    return BIN_DIR or None


def find_program(name):
    """The path of the program `name`: in $MUREX_BIN_DIR when set, else in the
    folder recorded at installation, else on the PATH."""
    folder = os.environ.get("MUREX_BIN_DIR")
    if folder:
        path = os.path.join(folder, name)
        if os.path.isfile(path) and os.access(path, os.X_OK):
            return path
        raise MurexError(
            f"{name} is not in MUREX_BIN_DIR ({folder}): build it, or unset MUREX_BIN_DIR to use the PATH",
            program=name)
    folder = installed_bin_dir()
    if folder:
        path = os.path.join(folder, name)
        if os.path.isfile(path) and os.access(path, os.X_OK):
            return path
    path = shutil.which(name)
    if path is None:
        where = f"in {folder} (where the package was told they were installed) nor " if folder else ""
        raise MurexError(
            f"cannot find the program {name} {where}on the PATH: install murex (cmake --install, "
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


class _Terminated(BaseException):
    """SIGTERM arrived while a Workspace was open: unwinds like Ctrl-C does,
    so that every `finally` runs, and the process then ends by the signal."""


class Progress:
    """Stage lines on standard error when `verbose` (scikit-learn's sense: 0
    says nothing), each with its own and the total elapsed time."""

    def __init__(self, verbose, name):
        self.verbose = int(verbose)
        self.name = name
        self.start = time.monotonic()

    def say(self, text):
        if self.verbose:
            sys.stderr.write(f"[{self.name}] {text}\n")
            sys.stderr.flush()

    def stage(self, text):
        return _Stage(self, text)


class _Stage:
    def __init__(self, progress, text):
        self.progress = progress
        self.text = text

    def __enter__(self):
        self.begun = time.monotonic()
        self.progress.say(f"{self.text} ...")
        return self

    def __exit__(self, kind, error, trace):
        now = time.monotonic()
        outcome = "done" if kind is None else "stopped"
        self.progress.say(f"{self.text}: {outcome} in {now - self.begun:.1f} s "
                          f"(total {now - self.progress.start:.1f} s)")
        return False


class Workspace:
    """A temporary folder for the programs' work, and the programs it runs.

    On leaving (normally, by an error, by Ctrl-C or by SIGTERM) the running
    programs and everything they started are ended and the folder removed.
    While it is open in the main thread, SIGTERM (when left at its default)
    unwinds the Python stack instead of ending the process at once; once the
    folder is gone the process ends by SIGTERM as it would have.
    """

    def __init__(self, progress=None):
        self.progress = progress or Progress(0, "murex")
        self.folder = None
        self._running = []
        self._saved_term = None
        self._terminated = False

    def __enter__(self):
        if threading.current_thread() is threading.main_thread():
            if signal.getsignal(signal.SIGTERM) == signal.SIG_DFL:
                self._saved_term = signal.signal(signal.SIGTERM, self._on_term)
        try:
            self.folder = tempfile.mkdtemp(prefix="murex-")
        except _Terminated:
            self._restore()
            if self.folder:
                shutil.rmtree(self.folder, ignore_errors=True)
            os.kill(os.getpid(), signal.SIGTERM)
            raise
        except BaseException:
            self._restore()
            raise
        return self

    def _on_term(self, signum, frame):
        if not self._terminated:
            self._terminated = True
            raise _Terminated()

    def _restore(self):
        if self._saved_term is not None:
            signal.signal(signal.SIGTERM, self._saved_term)
            self._saved_term = None

    def __exit__(self, kind, error, trace):
        shield = _Shield()
        with shield:
            for process in list(self._running):
                _end(process)
            self._running.clear()
            if self.folder:
                shutil.rmtree(self.folder, ignore_errors=True)
        self._restore()
        if self._terminated or shield.terminated:
            # What SIGTERM does without this workspace (by default, end the
            # process), now that nothing is left behind.
            os.kill(os.getpid(), signal.SIGTERM)
            time.sleep(1)
        if shield.interrupted and kind is None:
            raise KeyboardInterrupt
        return False

    def run(self, name, args, cwd=None, keep_output=True, show_output=None):
        """Runs `name` with `args` in `cwd` (default the workspace folder);
        returns its standard output (None unless `keep_output`: murex's progress
        lines can run to megabytes) and error as text, or raises MurexError with
        its message when it fails. When verbose, what the program writes goes
        on to standard error as it comes."""
        path = find_program(name)
        show = self.progress.verbose > 0 if show_output is None else show_output
        wanted_out = keep_output or show
        group = {"process_group": 0} if sys.version_info >= (3, 11) else {"start_new_session": True}
        try:
            process = subprocess.Popen([path, *map(str, args)], cwd=cwd or self.folder, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.PIPE if wanted_out else subprocess.DEVNULL,
                                       stderr=subprocess.PIPE, **group)
        except OSError as failure:
            raise MurexError(f"cannot run {path}: {failure}", program=name) from failure
        self._running.append(process)
        out_parts = []
        err_parts = []
        readers = [threading.Thread(target=_pump, args=(process.stderr, err_parts, show), daemon=True)]
        if process.stdout is not None:
            readers.append(threading.Thread(target=_pump, args=(process.stdout, out_parts if keep_output else None,
                                                                  show), daemon=True))
        for reader in readers:
            reader.start()
        status = process.wait()
        for reader in readers:
            reader.join()
        self._running.remove(process)
        out = b"".join(out_parts).decode("utf-8", "replace") if keep_output else None
        err = b"".join(err_parts).decode("utf-8", "replace")
        if status != 0:
            raise MurexError(_message_of(err, status), program=name, status=status, stderr=err)
        return out, err


def _pump(stream, parts, show):
    """Reads a program's output to its end: kept in `parts` (unless None),
    and shown on standard error when `show`, as it comes (a progress bar
    redrawn with carriage returns too)."""
    decoder = codecs.getincrementaldecoder("utf-8")("replace")
    try:
        while True:
            piece = stream.read1(65536)
            if parts is not None and piece:
                parts.append(piece)
            if show:
                try:
                    sys.stderr.write(decoder.decode(piece, final=not piece))
                    sys.stderr.flush()
                except (OSError, ValueError):
                    pass
            if not piece:
                break
    finally:
        stream.close()


def _end(process):
    """Ends a program and every process it started (its process group)."""
    def signal_group(number):
        try:
            os.killpg(process.pid, number)
        except (ProcessLookupError, PermissionError):
            pass

    if process.poll() is None:
        signal_group(signal.SIGTERM)
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            signal_group(signal.SIGKILL)
            process.wait()
    # Whatever it started and left running, until it is gone (a process
    # killed may take a moment to end; one still running could write into the
    # folder about to be removed).
    signal_group(signal.SIGKILL)
    deadline = time.monotonic() + 5
    while _group_alive(process.pid) and time.monotonic() < deadline:
        time.sleep(0.01)
    for stream in (process.stdout, process.stderr):
        if stream is not None:
            try:
                stream.close()
            except OSError:
                pass


def _group_alive(group):
    """Whether a process of the group is still running (ended processes that
    wait to be reaped by someone else do not count)."""
    try:
        entries = os.listdir("/proc")
    except OSError:
        try:
            os.killpg(group, 0)
        except (ProcessLookupError, PermissionError):
            return False
        return True
    for entry in entries:
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", "rb") as text:
                fields = text.read().rsplit(b")", 1)[1].split()
        except (OSError, IndexError):
            continue
        if int(fields[2]) == group and fields[0] != b"Z":
            return True
    return False


class _Shield:
    """Holds Ctrl-C and SIGTERM back while cleaning up (main thread only):
    a second signal must not leave the cleaning half done."""

    def __init__(self):
        self.interrupted = False
        self.terminated = False
        self._saved = {}

    def __enter__(self):
        if threading.current_thread() is threading.main_thread():
            for number in (signal.SIGINT, signal.SIGTERM):
                if signal.getsignal(number) in (signal.SIG_IGN, None):
                    continue
                self._saved[number] = signal.signal(number, self._hold)
        return self

    def _hold(self, signum, frame):
        if signum == signal.SIGINT:
            self.interrupted = True
        else:
            self.terminated = True

    def __exit__(self, *exc):
        for number, handler in self._saved.items():
            signal.signal(number, handler)
        return False


def run_program(name, args, cwd):
    """Runs one program in the caller's folder `cwd` and returns its standard
    output and error as text, or raises MurexError with its message; the
    program and what it started are ended if the caller is interrupted."""
    with Workspace() as workspace:
        return workspace.run(name, args, cwd=cwd)
