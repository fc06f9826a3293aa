#!/usr/bin/env python3
"""The glossary check on small planted trees."""
import contextlib
import io
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import planted_tree  # noqa: E402

HERE = planted_tree.HERE
check = planted_tree.load_check("check_glossary")

GLOSSARY = """# Architecture
## Glossary of the design's names

| name | meaning |
| --- | --- |
| TiXian | cash-out; `KuaiSuTiXian` the quick hint |
| hudie, jinhudie | butterfly |

## Next
| MaoZhua | a row after the glossary does not count |
"""
WORDS = "# comment\nTiXian\nKuaiSu\nhudie\njinhudie\nMaoZhua\ntiao\n"

# (file, its text, the word reported or None)
CASES = [
    ("src/economy/TiXianSystem.h", "class TiXianSystem {};", None),
    ("src/economy/Tips.h", "class KuaiSuTiXianTips {};", "KuaiSu"),  # only in the meaning column
    ("src/economy/KuaiSuTips.cpp", "int x;", "KuaiSu"),  # the file's name
    ("tools/sim/A.cpp", "void ShowMaoZhua();", "MaoZhua"),  # a row outside the glossary
    ("tests/app/A.cpp", "auto* t = Make(\"tiao\", parent);", "tiao"),  # an object's name
    ("src/puzzle/A.cpp", "// the tiao ribbon\nint ribbon;", None),  # comments are no names
    ("src/puzzle/A.cpp", "auto s = \"a tiao ribbon\";", None),  # a sentence is no name
    ("src/puzzle/A.cpp", "int ratiaoValue; int jinhudieCount;", None),  # mid-word; listed
    ("src/puzzle/A.cpp", "int hudie_count;", None),
]


def run(files):
    files = dict(files)
    files.setdefault("docs/ARCHITECTURE.md", GLOSSARY)
    files.setdefault("scripts/design_words.txt", WORDS)
    return planted_tree.run(check, files)


class GlossaryCheck(unittest.TestCase):
    def test_planted_names(self):
        for path, text, word in CASES:
            with self.subTest(path=path, text=text):
                rc, out = run({path: text})
                if word is None:
                    self.assertEqual((rc, out), (0, ""))
                else:
                    self.assertEqual(rc, 1)
                    self.assertIn(f'{path}: ', out)
                    self.assertIn(f'uses "{word}"', out)
                    self.assertEqual(out.count("\n"), 1)

    def test_this_tree_passes(self):
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            rc = check.main(os.path.dirname(HERE))
        self.assertEqual((rc, out.getvalue()), (0, ""))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
