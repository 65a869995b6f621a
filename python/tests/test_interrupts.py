"""A signal to a Python process in the middle of mine() (SIGTERM as well as
Ctrl-C) leaves no temporary folder and no program running: tested with real
signals on real runs, while murex-report has Graphviz drawing."""

import os
import signal
import subprocess
import sys
import textwrap
import time

import pytest

import murex
from conftest import MUTAG

SCRIPT = textwrap.dedent("""
    import os, sys, tempfile
    tempfile.tempdir = sys.argv[1]
    import murex
    graphs, labels = [], []
    for label, name in enumerate(["class_nonmutagenic.txt", "class_mutagenic.txt"]):
        for graph in murex.read_data_file(os.path.join(sys.argv[2], name)):
            # Labels that are no chemistry: Graphviz draws the patterns.
            for node in graph.nodes:
                graph.nodes[node]["label"] = "atom " + graph.nodes[node]["label"]
            graphs.append(graph)
            labels.append(label)
    while True:
        murex.mine(graphs, labels, beam=2)
""")


def stat_of(pid):
    """(name, state, parent, group) of a process, or None when it is gone."""
    try:
        with open(f"/proc/{pid}/stat", encoding="utf-8", errors="replace") as text:
            line = text.read()
    except OSError:
        return None
    name = line[line.index("(") + 1:line.rindex(")")]
    fields = line[line.rindex(")") + 2:].split()
    return name, fields[0], int(fields[1]), int(fields[2])


def living():
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            found = stat_of(int(entry))
            if found and found[1] != "Z":
                yield int(entry), found


def groups_of_children(pid):
    return {group for _, (_, _, parent, group) in living() if parent == pid}


@pytest.mark.parametrize("how", ["SIGTERM", "Ctrl-C"])
def test_a_signal_leaves_nothing_behind(tmp_path, how):
    work = tmp_path / "work"
    work.mkdir()
    env = dict(os.environ)
    if not os.environ.get("MUREX_TEST_INSTALLED"):
        env["PYTHONPATH"] = os.path.dirname(os.path.dirname(murex.__file__))
    process = subprocess.Popen([sys.executable, "-c", SCRIPT, str(work), MUTAG], env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, start_new_session=True)
    try:
        # Wait for Graphviz, started by murex-report, started by mine().
        groups = set()
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline and process.poll() is None:
            groups |= groups_of_children(process.pid)
            if any(name == "dot" and group in groups for _, (name, _, _, group) in living()):
                break
            time.sleep(0.02)
        else:
            pytest.fail(f"no Graphviz under mine(): {process.communicate()[1].decode()[-2000:]}")
        assert os.listdir(work), "no temporary folder while running"
        if how == "SIGTERM":
            process.send_signal(signal.SIGTERM)
        else:
            os.killpg(process.pid, signal.SIGINT)  # what a terminal does: the foreground group
        _, err = process.communicate(timeout=60)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
    if how == "SIGTERM":
        assert process.returncode == -signal.SIGTERM, err.decode()
    else:
        # Python ends by SIGINT itself after an uncaught KeyboardInterrupt.
        assert process.returncode == -signal.SIGINT and b"KeyboardInterrupt" in err, err.decode()
    assert os.listdir(work) == []
    left = [(pid, found[0]) for pid, found in living() if found[3] in groups]
    assert left == [], f"still running after the signal: {left}"
