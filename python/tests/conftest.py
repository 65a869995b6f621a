import os
import sys
import tempfile

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
if not os.environ.get("MUREX_TEST_INSTALLED"):
    sys.path.insert(0, os.path.dirname(HERE))  # the package in this tree, without installing it

MUTAG = os.path.join(ROOT, "examples", "mutag")


@pytest.fixture(autouse=True)
def private_temp(tmp_path, monkeypatch):
    """Every test gets its own temporary folder for murex's work; after the
    test it must be empty: no run leaves a folder behind, failed or not."""
    folder = tmp_path / "temp"
    folder.mkdir()
    monkeypatch.setattr(tempfile, "tempdir", str(folder))
    yield
    assert os.listdir(folder) == []


@pytest.fixture(scope="session")
def mutag():
    """The MUTAG example as networkx graphs and class labels (0 non-mutagenic, 1 mutagenic)."""
    import murex
    graphs = []
    labels = []
    for label, name in enumerate(["class_nonmutagenic.txt", "class_mutagenic.txt"]):
        part = murex.read_data_file(os.path.join(MUTAG, name))
        graphs += part
        labels += [label] * len(part)
    return graphs, labels

