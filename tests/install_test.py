#!/usr/bin/env python3
"""Installs a build into a temporary prefix and runs what was installed;
when cpack and dpkg-deb are at hand, also builds the Debian package and
lists it. Configuring the interpreter alone must need no test framework.

Usage: install_test.py BUILD_DIR SOURCE_DIR
"""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

BUILD = None
SOURCE = None
INSTALLED = ["bin/korven", "share/man/man1/korven.1", "share/bash-completion/completions/korven"]


def run(*command, **options):
    return subprocess.run(command, capture_output=True, text=True, timeout=300, **options)


class Install(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.prefix = self.directory.name

    def tearDown(self):
        self.directory.cleanup()

    def test_install_puts_the_binary_manual_and_completion_under_the_prefix(self):
        done = run("cmake", "--install", BUILD, "--prefix", self.prefix)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        for path in INSTALLED:
            self.assertTrue(os.path.isfile(os.path.join(self.prefix, path)), path)
        korven = os.path.join(self.prefix, "bin/korven")
        done = run(korven, "-c", "WRITE installed", cwd=self.prefix)
        self.assertEqual((done.returncode, done.stdout), (0, "INSTALLED\n"))
        if shutil.which("man"):
            page = os.path.join(self.prefix, "share/man/man1/korven.1")
            done = run("man", "-l", page, env=dict(os.environ, MANPAGER="cat", MANWIDTH="80"))
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertIn("KORVEN(1)", done.stdout)
        if shutil.which("bash"):
            completion = os.path.join(self.prefix, INSTALLED[2])
            done = run("bash", "-c", f". {completion} && complete -p korven")
            self.assertEqual(done.returncode, 0, done.stderr)
            # Options only in front of the script; nothing offered for the text of -c.
            rows = [("korven --ve", "--version"), ("korven --check --st", "--strict"),
                    ("korven -c ''", ""), ("korven job --ve", "")]
            for words, offered in rows:
                done = run("bash", "-c", f". {completion}; COMP_WORDS=({words}); "
                           "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _korven; echo \"${COMPREPLY[*]}\"",
                           cwd=self.prefix)
                self.assertEqual(done.stdout.strip(), offered, words)

    @unittest.skipUnless(shutil.which("cpack") and shutil.which("dpkg-deb"), "needs cpack and dpkg-deb")
    def test_debian_package_holds_the_stripped_binary_and_the_manual(self):
        done = run("cpack", "-G", "DEB", "-B", self.prefix, "--config",
                   os.path.join(BUILD, "CPackConfig.cmake"))
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        packages = glob.glob(os.path.join(self.prefix, "korven_*.deb"))
        self.assertEqual(len(packages), 1, os.listdir(self.prefix))
        listing = run("dpkg-deb", "-c", packages[0]).stdout
        for path in INSTALLED:
            self.assertIn("./usr/" + path, listing)
        unpacked = os.path.join(self.prefix, "unpacked")
        run("dpkg-deb", "-x", packages[0], unpacked)
        if shutil.which("file"):
            kind = run("file", os.path.join(unpacked, "usr/bin/korven")).stdout
            self.assertNotIn("not stripped", kind)


class InterpreterAlone(unittest.TestCase):
    def test_configuring_without_tests_needs_neither_googletest_nor_python(self):
        with tempfile.TemporaryDirectory() as build:
            done = run("cmake", "-S", SOURCE, "-B", build, "-DKORVEN_TESTS=OFF",
                       "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON", "-DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON")
            self.assertEqual(done.returncode, 0, done.stdout + done.stderr)


if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv.pop(1))
    SOURCE = os.path.abspath(sys.argv.pop(1))
    unittest.main()
