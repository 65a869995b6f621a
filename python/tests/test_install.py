import os
import shutil

import pytest

import murex
from murex import _programs

HERE = os.path.dirname(os.path.abspath(__file__))
INSTALLED = bool(os.environ.get("MUREX_TEST_INSTALLED"))


def test_the_package_and_the_programs_are_the_ones_meant():
    # Installed runs (scripts/test-python) test the installed package and the
    # programs of the prefix it was installed with; in-tree runs the package
    # of this tree.
    source = os.path.join(os.path.dirname(HERE), "murex") + os.sep
    assert murex.__file__.startswith(source) != INSTALLED
    for program in murex.PROGRAMS:
        assert os.access(murex.find_program(program), os.X_OK)


@pytest.mark.skipif(not INSTALLED, reason="the program folder is recorded when the package is installed")
def test_the_installed_package_finds_the_programs_without_the_path(monkeypatch):
    folder = _programs.installed_bin_dir()
    assert folder and os.path.isabs(folder)
    monkeypatch.delenv("MUREX_BIN_DIR", raising=False)
    monkeypatch.setenv("PATH", "/nonexistent")
    assert shutil.which("murex") is None
    for program in murex.PROGRAMS:
        assert murex.find_program(program) == os.path.join(folder, program)
    # MUREX_BIN_DIR still comes first.
    monkeypatch.setenv("MUREX_BIN_DIR", HERE)
    with pytest.raises(murex.MurexError, match="murex is not in MUREX_BIN_DIR"):
        murex.find_program("murex")
