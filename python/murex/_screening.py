"""screen(): a run's patterns applied to a large library of molecules or
graphs, in chunks, on a Dask cluster or locally.

The library's files are split into chunks of whole records (SDF records,
SMILES lines, graphs of a murex data file), in order; every chunk is matched
by murex-match on a worker, and the rows come back in input order with the
file name and graph numbers of the whole file, so the result is the same
CSV, byte for byte, as one murex-match run over the same files.
"""

import gzip
import os
import re
import shutil
import tempfile

from ._programs import run_program
from .errors import MurexError

# Formats whose records can be told apart by lines: the rest go to a worker whole.
_SDF_SUFFIXES = {".sdf", ".sd", ".mol", ".mdl"}
_SMILES_SUFFIXES = {".smi", ".smiles", ".can", ".ism"}
_DATA_SUFFIXES = {".txt", ".dat"}


def _csv_field(text):
    """A CSV field as murex-match writes one (quoted when it must be)."""
    if any(c in text for c in ',"\r\n') or (text and (text[0] == " " or text[-1] == " ")):
        return '"' + text.replace('"', '""') + '"'
    return text


def _content(line):
    """A line without its line end, as murex and its companions read lines:
    a line feed, and a carriage return just before it."""
    if line.endswith(b"\n"):
        line = line[:-1]
        if line.endswith(b"\r"):
            line = line[:-1]
    return line


def _records(path, kind):
    """The records of a file as raw bytes, each with the lines that go with it
    (blank lines before it, its separator), so that the records put together
    again are the file, byte for byte. Yields (bytes, first line number);
    blank lines after the last record come last, with None for the line."""
    with (gzip.open if _gzipped(path) else open)(path, "rb") as source:
        if kind == "whole":
            yield source.read(), 1
            return
        line_number = 0
        record = []
        start = 1
        filled = False  # the record holds a line that is not blank
        for line in source:
            line_number += 1
            if not record:
                start = line_number
            record.append(line)
            content = _content(line)
            if kind == "sdf":
                filled = filled or content.strip() != b""
                ends = content.rstrip() == b"$$$$"
            elif kind == "smiles":
                filled = ends = content.strip() != b""
            else:  # murex data: a graph ends at the first empty line after its lines
                ends = content == b"" and filled
                filled = filled or content != b""
            if ends:
                yield b"".join(record), start
                record = []
                filled = False
    if record:
        yield b"".join(record), (start if filled else None)


def _chunks(path, kind, chunk_size):
    """(bytes, first line, records) of each chunk of `chunk_size` records."""
    parts = []
    count = 0
    first = 1
    for text, start in _records(path, kind):
        if start is None:  # trailing blank lines join the last chunk
            parts.append(text)
            continue
        if count == chunk_size:
            yield b"".join(parts), first, count
            parts, count = [], 0
        if not parts:
            first = start
        parts.append(text)
        count += 1
    yield b"".join(parts), first, count


def _gzipped(path):
    return path.lower().endswith(".gz")


def _suffix(path):
    """The extension that tells the format (the inner one of a .gz file)."""
    return os.path.splitext(path[:-3] if _gzipped(path) else path)[1]


def _kind_of(path, molecules, format=None):
    suffix = "." + format.lower() if format else _suffix(path).lower()
    if not molecules:
        return "data"
    if suffix in _SDF_SUFFIXES:
        return "sdf"
    if suffix in _SMILES_SUFFIXES:
        return "smiles"
    return "whole"


def _match_chunk(patterns_json, text, suffix, molecules, options, file_field, offset, line_offset, name):
    """Runs murex-match over one chunk (on a worker): returns the header and
    the rows in bytes, the chunk's own file column and numbers rewritten to
    those of the whole file."""
    folder = tempfile.mkdtemp(prefix="murex-screen-")
    try:
        chunk = "chunk" + suffix
        with open(os.path.join(folder, chunk), "wb") as out:
            out.write(text)
        with open(os.path.join(folder, "patterns.json"), "w", encoding="utf-8") as out:
            out.write(patterns_json)
        args = ["patterns.json", "--molecules" if molecules else "-f", chunk, "-o", "matrix.csv", *options]
        try:
            run_program("murex-match", args, folder)
        except MurexError as error:
            # Name the library's file and line, not the chunk's.
            message = re.sub(re.escape(chunk) + r":(\d+):",
                             lambda m: f"{name}:{int(m.group(1)) + line_offset}:", str(error))
            message = message.replace(chunk, name)
            raise MurexError(message, program="murex-match", status=error.status, stderr=error.stderr) from None
        with open(os.path.join(folder, "matrix.csv"), "rb") as table:
            data = table.read()
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    header, _, body = data.partition(b"\r\n")
    prefix = chunk.encode() + b","
    field = file_field.encode("utf-8", "surrogateescape") + b","
    rows = []
    for row in body.split(b"\r\n")[:-1]:
        if not row.startswith(prefix):
            raise MurexError(f"murex-match wrote an unexpected row for {name}: {row[:80]!r}", program="murex-match")
        number, _, rest = row[len(prefix):].partition(b",")
        rows.append(field + str(int(number) + offset).encode() + b"," + rest + b"\r\n")
    return header + b"\r\n", b"".join(rows), len(rows)


def _patterns_json(patterns):
    if isinstance(patterns, (str, os.PathLike)):
        with open(patterns, encoding="utf-8") as source:
            return source.read(), None
    return patterns.patterns_json, patterns.keep_hydrogens


def screen(patterns, files, out, client=None, chunk_size=10000, molecules=None, format=None,
           keep_hydrogens=None, threads=1, partitioned=False, max_pending=None, strict=False):
    """Writes the 0/1 containment matrix of `patterns` in the graphs of
    `files` (murex-match's CSV) to `out`, and returns the number of rows.

    `patterns`: a patterns.json path or what mine() returned. `files`: one or
    more molecule files (SDF, SMILES, any format Open Babel reads) or murex
    data files, all of one kind; `molecules` says which (default: data files
    when every name ends in .txt, else molecules). Gzipped files (.gz) are
    read as the file inside (murex-match itself reads no .gz file; the rows
    name the .gz file). `format`, `keep_hydrogens` and `threads` are
    murex-match's --format, --keep-hydrogens and -j (per chunk; a Patterns
    object's own hydrogen setting is the default; `threads=None` leaves
    murex-match's default of every core).

    Each file is cut into chunks of `chunk_size` records, in order (formats
    other than SDF, SMILES and murex data are sent whole). With a Dask
    `client`, the chunks are matched on its workers, at most `max_pending`
    (default: twice the cluster's threads) at a time, so neither the library
    nor the matrix has to fit in memory; without one they are matched here,
    one after another. `out` is a CSV file, identical byte for byte to one
    murex-match run over the same files; with `partitioned`, a folder of
    part-00000.csv, ... (each with the header, in input order). A molecule
    that cannot be read keeps its row with every pattern cell empty, as in
    murex-match; with `strict` (murex-match --strict) it is an error. An
    error of murex-match raises MurexError naming the library's file and
    line, and leaves no output behind.
    """
    if isinstance(files, (str, os.PathLike)):
        files = [files]
    files = [os.fspath(f) for f in files]
    if not files:
        raise ValueError("no files to screen")
    if chunk_size < 1:
        raise ValueError("chunk_size must be at least 1")
    if molecules is None:
        molecules = not all(_suffix(f).lower() in _DATA_SUFFIXES for f in files)
    patterns_json, kept = _patterns_json(patterns)
    if keep_hydrogens is None:
        keep_hydrogens = bool(kept)
    options = []
    if molecules:
        if format:
            options += ["--format", format]
        if keep_hydrogens:
            options.append("--keep-hydrogens")
        if strict:
            options.append("--strict")
    # murex-match's own default is every core: a chunk's thread count is
    # always passed, so that a worker of one thread runs one.
    if threads:
        options += ["-j", str(int(threads))]

    def jobs():
        for path in files:
            kind = _kind_of(path, molecules, format)
            suffix = _suffix(path) or ".txt"
            offset = 0
            for text, first_line, count in _chunks(path, kind, chunk_size):
                yield (text, suffix, molecules, options, _csv_field(path), offset, first_line - 1, path)
                offset += count

    out = os.fspath(out)
    target = out if partitioned else os.path.dirname(os.path.abspath(out))
    if partitioned:
        os.makedirs(out, exist_ok=True)
    staged = tempfile.mkdtemp(prefix=".murex-screen-", dir=target)
    try:
        rows = _write(_results(client, patterns_json, jobs(), max_pending), staged, partitioned)
        if partitioned:
            for name in sorted(os.listdir(staged)):
                os.replace(os.path.join(staged, name), os.path.join(out, name))
        else:
            os.replace(os.path.join(staged, "matrix.csv"), out)
    finally:
        shutil.rmtree(staged, ignore_errors=True)
    return rows


def _results(client, patterns_json, jobs, max_pending):
    """The (header, rows, count) of every chunk, in input order."""
    if client is None:
        for job in jobs:
            yield _match_chunk(patterns_json, *job)
        return
    from collections import deque
    if max_pending is None:
        max_pending = 2 * max(1, sum(client.nthreads().values()))
    # A key of its own (hash=False): the same patterns scattered again by the
    # next call must not meet this call's copy while it is being released.
    shared = client.scatter(patterns_json, broadcast=True, hash=False)
    pending = deque()
    try:
        for text, *rest in jobs:
            # The chunk goes to a worker straight away (not through the
            # scheduler), and its task runs where the chunk is.
            data = client.scatter(text, hash=False)
            pending.append(client.submit(_match_chunk, shared, data, *rest, pure=False))
            if len(pending) >= max_pending:
                yield pending.popleft().result()
        while pending:
            yield pending.popleft().result()
    finally:
        for future in pending:
            future.cancel()


def _write(results, folder, partitioned):
    rows = 0
    if partitioned:
        for part, (header, body, count) in enumerate(results):
            with open(os.path.join(folder, f"part-{part:05d}.csv"), "wb") as table:
                table.write(header + body)
            rows += count
        return rows
    with open(os.path.join(folder, "matrix.csv"), "wb") as table:
        first = True
        for header, body, count in results:
            if first:
                table.write(header)
                first = False
            table.write(body)
            rows += count
    return rows
