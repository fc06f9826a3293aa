#!/usr/bin/env python3
"""Fails when a name in the code (a file, a type, a function, a variable, a name in quotes) uses
a word of scripts/design_words.txt that the glossary of docs/ARCHITECTURE.md lacks."""
import os
import re
import sys

HEADING = "## Glossary of the design's names"
IDENT = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
# Comments go; a string that reads as one name stays (scene objects, events).
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
STRING = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def read_words(root):
    words = []
    with open(os.path.join(root, "scripts", "design_words.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                words.append(line)
    return words


def glossary(root):
    """The words of the glossary table's first column, lower-cased."""
    with open(os.path.join(root, "docs", "ARCHITECTURE.md"), encoding="utf-8") as f:
        text = f.read()
    start = text.find(HEADING)
    if start < 0:
        return set()
    covered = set()
    for line in text[start + len(HEADING):].splitlines():
        if line.startswith("## "):
            break
        if line.startswith("|"):
            first = line.split("|")[1]
            covered.update(w.lower() for w in IDENT.findall(first))
    return covered


def starts_part(name, i):
    """True when a word found at name[i] begins a part of the name (not the middle of a word)."""
    if i == 0:
        return True
    before, here = name[i - 1], name[i]
    return before == "_" or before.isdigit() or (before.islower() and here.isupper()) or here.isupper()


def names_in(path, text):
    yield os.path.splitext(os.path.basename(path))[0]
    code = COMMENT.sub("", text)
    for m in STRING.finditer(code):
        if IDENT.fullmatch(m.group(1)):
            yield m.group(1)
    yield from IDENT.findall(STRING.sub('""', code))


def main(root):
    words = read_words(root)
    covered = glossary(root)
    used = {}
    for base in ("src", "tools", "tests"):
        for dirpath, _, files in os.walk(os.path.join(root, base)):
            for f in files:
                if not f.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, f)
                with open(path, encoding="utf-8", errors="replace") as fh:
                    text = fh.read()
                for name in set(names_in(path, text)):
                    low = name.lower()
                    for w in words:
                        i = low.find(w.lower())
                        while i >= 0:
                            if starts_part(name, i):
                                used.setdefault(w, (os.path.relpath(path, root), name))
                                break
                            i = low.find(w.lower(), i + 1)
    errors = [f"{where}: {name} uses \"{w}\", which the glossary of docs/ARCHITECTURE.md lacks"
              for w, (where, name) in sorted(used.items()) if w.lower() not in covered]
    for e in errors:
        print(e)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
