#!/usr/bin/env python3
"""Fails when a source includes a header of a module it may not see, or when the modules'
includes form a circle. The tables mirror the libraries in CMakeLists.txt, tools/*/CMakeLists.txt
and tests/CMakeLists.txt: a tool or a test may include the modules it links, nothing else."""
import os
import re
import sys

# module -> (folders, modules it links directly)
MODULES = {
    "engine": (["src/engine"], []),
    "services": (["src/services"], ["engine"]),
    "crypto": (["src/crypto"], ["services"]),
    "sdk": (["src/sdk"], ["services"]),
    "names": (["src/names"], []),
    "ports": (["src/ports"], ["engine", "names"]),
    "art": (["src/art"], ["engine"]),
    "sdl": (["src/sdl"], ["engine"]),
    "player": (["src/player"], ["services", "ports"]),
    "util": (["src/util"], ["player"]),
    "puzzle": (["src/puzzle"], ["util"]),
    "economy": (["src/economy"], ["util"]),
    "online": (["src/online"], ["util", "sdk"]),
    "shell": (["src/shell"], ["util"]),
    "debug": (["src/debug"], ["util"]),
    "game": (["src/app/game"], ["puzzle", "economy", "online", "shell", "debug", "art"]),
    "embedded": (["src/app/server"], ["game", "refserver"]),
    "app": (["src/app"], ["game", "sdl", "embedded"]),
    # Tools: what each tool's CMakeLists.txt links ("core" is game and crypto).
    "refserver": (["tools/server"], []),
    "sim": (["tools/sim"], ["game", "crypto"]),
    "gallery": (["tools/gallery"], ["game", "crypto", "sdl", "embedded"]),
    "artgen": (["tools/artgen"], ["sdl", "art"]),
    # Tests: the shared fixtures (the files, certificates and program runner need no game),
    # then one executable per folder of tests/ (test_<folder>).
    "testfiles": ([f"tests/support/{f}" for f in (
        "TestFolders.h", "TestFolders.cpp", "TestCertificates.h", "TestCertificates.cpp",
        "GameProcess.h", "GameProcess.cpp", "GifWriter.h", "SecretService.h")], []),
    "support": (["tests/support"], ["game", "crypto", "testfiles"]),
}
# A module's tests link that module and what they need; the other folders link the whole game,
# its fixtures and the reference servers, and a few one more library.
TEST_LINKS = {
    "engine": ["engine"],
    "util": ["util", "testfiles"],
    "crypto": ["crypto", "testfiles"],
    "services": ["services", "refserver", "testfiles"],
    "tools": ["services", "refserver", "testfiles"],
    "sim": ["sim", "testfiles"],
    "gallery": ["gallery", "sdl"],
}
TEST_DEFAULT = ["game", "crypto", "support", "refserver"]
TEST_EXTRA = {"sdl": ["sdl"]}
# Include prefixes that name each module's folders (an include root holds its folder's name),
# and the single files a module holds inside another's folder.
PREFIX = {}
FILES = {}
for name, (dirs, _) in MODULES.items():
    for d in dirs:
        key = d[len("src/"):] if d.startswith("src/") else d.split("/", 1)[1]
        (FILES if d.endswith((".h", ".cpp")) else PREFIX)[key] = name


def add_test_modules(root):
    tests = os.path.join(root, "tests")
    if not os.path.isdir(tests):
        return
    for entry in sorted(os.listdir(tests)):
        if entry == "support" or not os.path.isdir(os.path.join(tests, entry)):
            continue
        links = TEST_LINKS.get(entry, TEST_DEFAULT + TEST_EXTRA.get(entry, []))
        MODULES["test_" + entry] = (["tests/" + entry], links)
# The economy's feature folders (src/economy/<folder>): the folders each may include besides its
# own. core and effects are below every feature; a carrier reaches another only where listed.
ECONOMY_FOLDERS = {
    "core": [],
    "effects": ["core"],
    "cashout": ["core", "effects", "piggybank"],
    "wheel": ["core", "effects", "cashout"],
    "scratch": ["core", "effects"],
    "dailygift": ["core", "effects"],
    "piggybank": ["core", "effects"],
    "stagegift": ["core", "effects"],
    "butterfly": ["core", "effects"],
    "flybox": ["core", "effects"],
    "giftblock": ["core", "effects", "flybox", "buttons"],
    "giftcard": ["core", "effects"],
    "buttons": ["core", "effects", "dailygift", "piggybank", "flybox"],
}


def economy_folder(path):
    """The feature folder of a path under src/economy/ ("" for a file directly in it), else None."""
    parts = path.split("/")
    if len(parts) >= 2 and parts[0] == "src" and parts[1] == "economy":
        return parts[2] if len(parts) > 3 else ""
    if len(parts) >= 2 and parts[0] == "economy":
        return parts[1] if len(parts) > 2 else ""
    return None


def check_economy(rel, inc, errors):
    own = economy_folder(rel)
    if own is None:
        return
    if own not in ECONOMY_FOLDERS:
        errors.append(f"{rel}: economy folder \"{own}\" is not in ECONOMY_FOLDERS (scripts/check_modules.py)")
        return
    to = economy_folder(inc)
    if to is None or to == own:
        return
    if to not in ECONOMY_FOLDERS[own]:
        errors.append(f"{rel}: economy/{own} may not include \"{inc}\" (add the folder to its row only if it is below)")


INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def visible(module, seen=None):
    seen = set() if seen is None else seen
    if module in seen:
        return seen
    seen.add(module)
    for dep in MODULES[module][1]:
        visible(dep, seen)
    return seen


def module_of(path):
    best = None
    for name, (dirs, _) in MODULES.items():
        for d in dirs:
            if (path == d or path.startswith(d + "/")) and (best is None or len(d) > len(best[1])):
                best = (name, d)
    return best[0] if best else None


def target_of(include):
    if include in FILES:
        return FILES[include]
    parts = include.split("/")
    for n in (2, 1):
        key = "/".join(parts[:n])
        if len(parts) > n and key in PREFIX:
            return PREFIX[key]
    return None


def main(root):
    errors = []
    edges = {}
    add_test_modules(root)
    for base in ("src", "tools", "tests"):
        for dirpath, _, files in os.walk(os.path.join(root, base)):
            for f in files:
                if not f.endswith((".h", ".cpp")):
                    continue
                rel = os.path.relpath(os.path.join(dirpath, f), root)
                mod = module_of(rel)
                if mod is None:
                    errors.append(f"{rel}: folder belongs to no module (add it to scripts/check_modules.py)")
                    continue
                with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as fh:
                    text = fh.read()
                for inc in INCLUDE.findall(text):
                    if ".." in inc.split("/"):
                        errors.append(f"{rel}: relative include \"{inc}\" steps out of its module")
                        continue
                    check_economy(rel, inc, errors)
                    to = target_of(inc)
                    if to is None or to == mod:
                        continue
                    edges.setdefault(mod, set()).add(to)
                    if to not in visible(mod):
                        errors.append(f"{rel}: {mod} may not include \"{inc}\" ({to} is not below it)")
    # A circle among the includes that do exist.
    state = {}

    def walk(m, stack):
        state[m] = 1
        for n in sorted(edges.get(m, ())):
            if state.get(n) == 1:
                errors.append("circle between modules: " + " -> ".join(stack + [m, n]))
            elif n not in state:
                walk(n, stack + [m])
        state[m] = 2

    for m in sorted(edges):
        if m not in state:
            walk(m, [])
    for e in errors:
        print(e)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
