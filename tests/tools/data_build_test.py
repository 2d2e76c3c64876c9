#!/usr/bin/python3
"""The build's data step (data/CMakeLists.txt, its tables made by the built
tools) configured and built in a copy of the checkout under a folder whose
path holds a quote, a blank and a Cyrillic letter, with each generator the
build can have: every table is made, byte for byte as the build made it.
Also: every custom command of the build's own files takes its arguments
verbatim, so that no path reaches a shell unquoted.

    data_build_test.py MKDBF MKTABLE BUILD
    (the built tools, and the build folder whose data step they ran)"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

# Given on the command line.
MKDBF = MKTABLE = BUILD = None

# The copy's root: the built tools as the build's own, and the data step as
# the build adds it.
ROOT = """cmake_minimum_required(VERSION 3.22)
project(DataStep NONE)
add_executable(mkdbf IMPORTED)
set_target_properties(mkdbf PROPERTIES IMPORTED_LOCATION [==[%s]==])
add_executable(mktable IMPORTED)
set_target_properties(mktable PROPERTIES IMPORTED_LOCATION [==[%s]==])
add_subdirectory(data)
"""

# What the data step makes, under the build folder.
MADE = ("data/templates", "data/reference", "data/clean", "data/demo", "bin")


def made(build):
    """The files the data step made under build, by path, with their content."""
    out = {}
    for part in MADE:
        for dirpath, _, filenames in os.walk(os.path.join(build, part)):
            for name in filenames:
                if name.endswith((".dbf", ".dbt", ".bat")):
                    path = os.path.join(dirpath, name)
                    with open(path, "rb") as f:
                        out[os.path.relpath(path, build)] = f.read()
    return out


def custom_commands(text):
    """The add_custom_command and add_custom_target calls of a CMake text
    that run a command, each as its whole text."""
    calls = []
    for match in re.finditer(r"\badd_custom_(command|target)\s*\(", text, re.IGNORECASE):
        depth, at = 1, match.end()
        while depth and at < len(text):
            depth += {"(": 1, ")": -1}.get(text[at], 0)
            at += 1
        call = text[match.start():at]
        if re.search(r"\bCOMMAND\b", call):
            calls.append(call)
    return calls


class DataStep(unittest.TestCase):
    def test_a_quote_a_blank_and_a_cyrillic_letter_in_the_checkouts_path_build_every_table(self):
        expected = made(BUILD)
        self.assertGreater(len(expected), 50)
        area = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, area)
        generators = [("Ninja", "ninja"), ("Unix Makefiles", "make")]
        for generator, program in generators:
            with self.subTest(generator):
                if not shutil.which(program):
                    self.skipTest("no %s" % program)
                checkout = os.path.join(area, program, "a'b копия", "src")
                shutil.copytree(os.path.join(SOURCE, "data"), os.path.join(checkout, "data"))
                with open(os.path.join(checkout, "CMakeLists.txt"), "w") as f:
                    f.write(ROOT % (MKDBF, MKTABLE))
                build = os.path.join(checkout, "build")
                configured = subprocess.run(["cmake", "-S", checkout, "-B", build, "-G", generator],
                                            capture_output=True, timeout=120)
                self.assertEqual(configured.returncode, 0, configured.stdout.decode() + configured.stderr.decode())
                built = subprocess.run(["cmake", "--build", build, "-j4"], capture_output=True, timeout=120)
                self.assertEqual(built.returncode, 0, built.stdout.decode()[-3000:] + built.stderr.decode())
                got = made(build)
                self.assertEqual(sorted(got), sorted(expected))
                self.assertEqual([p for p in expected if got[p] != expected[p]], [])


class Verbatim(unittest.TestCase):
    def test_custom_commands_are_told_apart_by_whether_they_run_a_command(self):
        text = ('add_custom_command(OUTPUT a COMMAND x "$(y)" VERBATIM)\n'
                'add_custom_target(t ALL DEPENDS a)\n'
                'add_custom_target(u COMMAND sh -c "f(1)")\n')
        self.assertEqual(custom_commands(text), ['add_custom_command(OUTPUT a COMMAND x "$(y)" VERBATIM)',
                                                 'add_custom_target(u COMMAND sh -c "f(1)")'])

    def test_every_custom_command_of_the_build_takes_its_arguments_verbatim(self):
        unquoted = []
        for dirpath, dirnames, filenames in os.walk(SOURCE):
            dirnames[:] = [d for d in dirnames if not d.startswith((".", "build"))]
            for name in filenames:
                if name == "CMakeLists.txt" or name.endswith(".cmake"):
                    path = os.path.join(dirpath, name)
                    with open(path, encoding="utf-8") as f:
                        for call in custom_commands(f.read()):
                            if not re.search(r"\bVERBATIM\b", call):
                                unquoted.append("%s: %s" % (os.path.relpath(path, SOURCE), call.splitlines()[0]))
        self.assertEqual(unquoted, [])


if __name__ == "__main__":
    MKDBF, MKTABLE, BUILD = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1], verbosity=2)
