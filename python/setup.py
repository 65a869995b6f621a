"""Installs the package and records where the murex programs are: the folder
named by MUREX_BIN_DIR at installation (scripts/run-example and
scripts/test-python give the prefix's bin folder), else the folder of
`murex` on the PATH then, in the generated murex/_install.py. The package
looks there when MUREX_BIN_DIR is not set at run time."""

import os
import shutil

from setuptools import setup
from setuptools.command.build_py import build_py


def program_folder():
    folder = os.environ.get("MUREX_BIN_DIR")
    if folder:
        return os.path.abspath(folder)
    found = shutil.which("murex")
    return os.path.dirname(os.path.abspath(found)) if found else None


class build_py_recording_programs(build_py):
    def run(self):
        super().run()
        target = os.path.join(self.build_lib, "murex", "_install.py")
        with open(target, "w", encoding="utf-8") as out:
            out.write('"""Written at installation: the folder of the murex programs."""\n\n'
                      f"BIN_DIR = {program_folder()!r}\n")


setup(cmdclass={"build_py": build_py_recording_programs})
