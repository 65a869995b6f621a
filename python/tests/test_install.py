import os

import murex

HERE = os.path.dirname(os.path.abspath(__file__))


def test_the_package_and_the_programs_are_the_ones_meant():
    # Installed runs (scripts/test-python) test the installed package and the
    # programs on the PATH; in-tree runs the package of this tree.
    source = os.path.join(os.path.dirname(HERE), "murex") + os.sep
    installed = bool(os.environ.get("MUREX_TEST_INSTALLED"))
    assert murex.__file__.startswith(source) != installed
    for program in murex.PROGRAMS:
        assert os.access(murex.find_program(program), os.X_OK)
