#!/usr/bin/env python3
"""Runs the class browser's parser over real C/C++ code and compares what it
finds with Universal Ctags.

    tests/tools/classparser_realcode.py build/app/quillmap FOLDER...

Every source file is parsed with its header beside it (as the class browser
does), every header without a source on its own, each in a fresh `quillmap
classes` run with a 60 s limit. Reported: files, crashes and hangs (which must
be none), the time, and for classes (class and struct definitions) and
function definitions (with a body) the counts of both tools and how many of
ctags' items the parser found, matched by file and name.
"""
import collections
import os
import subprocess
import sys
import time

SOURCES = (".c", ".cc", ".cpp")
HEADERS = (".h", ".hh", ".hpp")


def files_under(folders):
    for folder in folders:
        for root, _, names in os.walk(folder):
            for name in sorted(names):
                if name.lower().endswith(SOURCES + HEADERS):
                    yield os.path.join(root, name)


def main():
    quillmap, folders = sys.argv[1], sys.argv[2:]
    files = list(files_under(folders))
    stems = {os.path.splitext(f)[0] for f in files if f.lower().endswith(SOURCES)}
    runs = [f for f in files if f.lower().endswith(SOURCES)
            or os.path.splitext(f)[0] not in stems]
    ours_classes, ours_functions = set(), collections.Counter()
    crashes, hangs, seconds = [], [], 0.0
    for f in runs:
        start = time.monotonic()
        try:
            done = subprocess.run([quillmap, "classes", f], capture_output=True, timeout=60)
        except subprocess.TimeoutExpired:
            hangs.append(f)
            continue
        seconds += time.monotonic() - start
        if done.returncode != 0:
            crashes.append((f, done.returncode))
            continue
        for line in done.stdout.decode("utf-8", "replace").splitlines():
            kind, name, decl, impl, body = line.split("\t")
            bare = name.split("::")[-1]
            if kind == "Class":
                ours_classes.add((decl.rsplit(":", 1)[0], bare))
            elif kind in ("Function", "Constructor", "Destructor") and body != "0-0":
                ours_functions[(impl.rsplit(":", 1)[0], bare)] += 1

    tags = subprocess.run(["ctags", "-x", "--language-force=C++", "--kinds-C++=csf",
                           "--_xformat=%K\t%N\t%F"] + files,
                          capture_output=True, check=True).stdout.decode("utf-8", "replace")
    ctags_classes, ctags_functions = set(), collections.Counter()
    for line in tags.splitlines():
        kind, name, path = line.split("\t")
        if kind in ("class", "struct"):
            ctags_classes.add((path, name))
        elif kind == "function":
            ctags_functions[(path, name.split("::")[-1])] += 1

    found_classes = len(ctags_classes & ours_classes)
    found_functions = sum((ctags_functions & ours_functions).values())
    print(f"files: {len(files)} ({len(runs)} parser runs, {seconds:.1f} s)")
    print(f"crashes: {len(crashes)} {crashes[:5]}")
    print(f"hangs: {len(hangs)} {hangs[:5]}")
    print(f"classes: ctags {len(ctags_classes)}, parser {len(ours_classes)}, "
          f"ctags' found by the parser {found_classes}")
    print(f"function definitions: ctags {sum(ctags_functions.values())}, "
          f"parser {sum(ours_functions.values())}, ctags' found by the parser {found_functions}")
    missing = sorted((ctags_functions - ours_functions).elements())
    print("functions ctags found and the parser did not, first 15:", missing[:15])
    missing = sorted(ctags_classes - ours_classes)
    print("classes ctags found and the parser did not, first 15:", missing[:15])
    return 1 if crashes or hangs else 0


if __name__ == "__main__":
    sys.exit(main())
