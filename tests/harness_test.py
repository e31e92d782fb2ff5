#!/usr/bin/env python3
"""Checks that the golden runner reports what goes wrong, using a stand-in
program instead of korven: a runner that passed everything would hide every
fault of the interpreter."""

import os
import stat
import subprocess
import sys
import tempfile
import textwrap
import unittest

RUNNER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "run_golden.py")

# Prints its arguments in brackets and then its standard input; the
# environment chooses how it ends.
STAND_IN = textwrap.dedent("""\
    #!/bin/sh
    for a in "$@"; do printf '[%s]\\n' "$a"; done
    cat
    if [ -n "$SHOW" ]; then printf '%s=%s\\n' "$SHOW" "$(printenv "$SHOW")"; fi
    if [ -n "$SIGNAL" ]; then kill -"$SIGNAL" $$; fi
    if [ -n "$SLEEP" ]; then sleep "$SLEEP"; fi
    if [ -n "$REPORT" ]; then echo "runtime error: $REPORT" >&2; fi
    exit "${STATUS:-0}"
    """)


class StandInTest(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.binary = os.path.join(self.directory.name, "stand-in")
        with open(self.binary, "w") as handle:
            handle.write(STAND_IN)
        os.chmod(self.binary, os.stat(self.binary).st_mode | stat.S_IEXEC)

    def tearDown(self):
        self.directory.cleanup()


class GoldenRunner(StandInTest):
    def run_table(self, table, *options):
        path = os.path.join(self.directory.name, "table.golden")
        with open(path, "w") as handle:
            handle.write(textwrap.dedent(table))
        return subprocess.run([sys.executable, RUNNER, self.binary, path, *options],
                              capture_output=True, text=True, timeout=60)

    def test_passing_cases_of_every_section(self):
        done = self.run_table("""\
            # a comment before the first case
            === case plain
            a comment inside the case
            === args
            one
            two words
            === stdin
            typed
            === stdout
            [one]
            [two words]
            typed
            === exit
            0
            === case modifiers_and_files
            === file sub/data.txt
            content
            === setup
            cat sub/data.txt > copied.txt
            === env
            SHOW=WHERE
            WHERE=<workdir>/x
            STATUS=3
            === stdin esc noeol
            tab\\there\\x41
            === stdout re
            tab\\there\\x41WHERE=/.*/x
            === exit
            3
            === case unset_variable
            === env
            -LANG
            SHOW=LANG
            === stdout
            LANG=
            """)
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertIn("3 passed, 0 failed", done.stdout)

    def test_each_kind_of_failure_is_reported(self):
        rows = [
            ("=== stdout\nexpected\n", "stdout differs"),
            ("=== stdout re\nexp.*\n", "does not match the pattern"),
            ("=== env\nSTATUS=4\n=== exit\n0\n", "exit status 4, expected 0"),
            ("=== env\nSIGNAL=KILL\n", "killed by SIGKILL"),
            ("=== env\nSIGNAL=SEGV\n=== exit\n0\n", "killed by SIGSEGV"),
            ("=== env\nSLEEP=5\n", "no end within 1.0 s"),
            ("=== env\nREPORT=x\n", "sanitizer report"),
            ("=== setup\nexit 7\n", "setup failed"),
        ]
        for sections, message in rows:
            with self.subTest(message=message):
                done = self.run_table("=== case failing\n" + sections + "=== case fine\n", "--timeout", "1")
                self.assertEqual(done.returncode, 1, done.stdout)
                self.assertIn("FAIL failing", done.stdout)
                self.assertIn(message, done.stdout)
                self.assertIn("1 passed, 1 failed", done.stdout)

    def test_malformed_tables_are_refused(self):
        rows = [
            ("=== stdout\nx\n", "section before the first case"),
            ("=== case a\n=== case a\n", "duplicate case names: a"),
            ("=== case a\n=== stdot\n", "unknown section 'stdot'"),
            ("=== case\n", "takes one name"),
        ]
        for table, message in rows:
            with self.subTest(message=message):
                done = self.run_table(table)
                self.assertEqual(done.returncode, 2, done.stdout)
                self.assertIn(message, done.stdout)

    def test_top_stands_for_the_source_tree(self):
        top = os.path.dirname(os.path.dirname(RUNNER))
        done = self.run_table(f"""\
            === case top
            === args
            <top>/examples
            === env
            SHOW=WHERE
            WHERE=<top>
            === stdout
            [{top}/examples]
            WHERE={top}
            """)
        self.assertEqual(done.returncode, 0, done.stdout)

    def test_filter_runs_only_matching_cases(self):
        done = self.run_table("=== case keep_me\n=== case drop\n=== stdout\nnever\n", "-k", "keep")
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertIn("1 passed, 0 failed", done.stdout)


GUIDE_RUNNER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "run_guide.py")
FENCE = "```"


class GuideRunner(StandInTest):
    def run_guide(self, text, *options):
        path = os.path.join(self.directory.name, "guide.md")
        with open(path, "w") as handle:
            handle.write(textwrap.dedent(text).replace("~~~", FENCE))
        return subprocess.run([sys.executable, GUIDE_RUNNER, self.binary, path, *options],
                              capture_output=True, text=True, timeout=60)

    def test_examples_pass_with_arguments_input_files_and_status(self):
        done = self.run_guide("""\
            # Heading
            ~~~text file=data.txt
            unused
            ~~~
            ~~~krv args="one 'two words'" env="STATUS=3"
            WRITE ignored by the stand-in
            ~~~
            ~~~stdin
            typed 42
            ~~~
            ~~~output exit=3 like=1
            [example]
            [one]
            [two words]
            typed ##
            ~~~
            ~~~sh
            a prose block between examples
            ~~~
            ~~~krv
            ~~~
            ~~~output
            [example]
            ~~~
            """)
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertIn("passed", done.stdout)

    def test_wrong_output_and_status_fail(self):
        rows = [
            ("~~~output\n[other]\n~~~\n", "stdout differs"),
            ("~~~output exit=1\n[example]\n~~~\n", "exit status 0, expected 1"),
            # "#" stands for a digit only, never for a letter.
            ("~~~output like=1\n[#xample]\n~~~\n", "does not match the pattern"),
            ("~~~output\n[#xample]\n~~~\n", "stdout differs"),
        ]
        for output, message in rows:
            with self.subTest(message=message):
                done = self.run_guide("# H\n~~~krv\nX\n~~~\n" + output)
                self.assertEqual(done.returncode, 1, done.stdout)
                self.assertIn("FAIL h@2", done.stdout)
                self.assertIn(message, done.stdout)

    def test_malformed_guides_are_refused(self):
        rows = [
            ("~~~krv\nX\n~~~\n", "example without an output block"),
            ("~~~krv\nX\n~~~\n~~~krv\nY\n~~~\n~~~output\n~~~\n", "script without an output block"),
            ("~~~output\nX\n~~~\n", "output block without a script"),
            ("~~~krv\nX\n", "fenced block is not closed"),
            ("text only\n", "no examples"),
        ]
        for guide, message in rows:
            with self.subTest(message=message):
                done = self.run_guide(guide)
                self.assertEqual(done.returncode, 2, done.stdout)
                self.assertIn(message, done.stdout)


if __name__ == "__main__":
    unittest.main()
