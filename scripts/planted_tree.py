"""Runs one of the tree checks on a small planted tree, for the checks' own tests."""
import contextlib
import importlib
import io
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def load_check(name):
    """The check script scripts/<name>.py as a module."""
    if HERE not in sys.path:
        sys.path.insert(0, HERE)
    return importlib.import_module(name)


def run(check, files):
    """Writes {path: text} into a fresh folder and runs check.main on it: (exit code, output)."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            rc = check.main(root)
        return rc, out.getvalue()
