#!/usr/bin/env python3
"""Runs quillmap over every sub of real Perl files, routine by routine.

A sub is taken from a line that starts with "sub NAME" and ends with "{" (or is
followed by a line holding only "{") to the next line that holds only "}" in its
first column; its body lines (without the
header and the closing brace) are converted with `quillmap xml FILE --lang perl
--lines A-B`, as the editor converts a clicked routine. Prints the number of
routines converted and failed, the failures grouped by message, and every
crash or hang (which must never happen).

    perl_routines.py QUILLMAP DIR_OR_FILE... [--show N]
"""
import collections
import os
import re
import subprocess
import sys

HEADER = re.compile(rb"^sub\s+[\w:]+[^;#{]*(\{\s*(#.*)?)?$")
OPENING = re.compile(rb"^\{\s*(#.*)?$")
CLOSING = re.compile(rb"^\}\s*;?\s*(#.*)?$")


def perl_files(paths):
    for path in paths:
        if os.path.isfile(path):
            yield path
            continue
        for root, _, names in os.walk(path):
            for name in sorted(names):
                if name.endswith((".pm", ".pl")):
                    yield os.path.join(root, name)


def name_of(lines, i):
    line = lines[i] if lines[i].startswith(b"sub") else lines[i - 1]
    return line.split()[1].decode("latin-1")


def routines(lines):
    """(name, first body line, last body line), 1-based."""
    i = 0
    while i < len(lines):
        header = HEADER.match(lines[i])
        if header and not header.group(1):
            # "sub NAME" alone: its "{" must stand on the next line
            if i + 1 < len(lines) and OPENING.match(lines[i + 1]):
                i += 1
            else:
                header = None
        if header:
            for j in range(i + 1, len(lines)):
                if CLOSING.match(lines[j]):
                    if j - 1 >= i + 1:
                        name = name_of(lines, i)
                        yield name, i + 2, j
                    i = j
                    break
                if HEADER.match(lines[j]):
                    break
        i += 1


def main():
    args = sys.argv[1:]
    show = 5
    if "--show" in args:
        k = args.index("--show")
        show = int(args[k + 1])
        del args[k : k + 2]
    quillmap, paths = args[0], args[1:]
    files = ok = failed = 0
    by_message = collections.Counter()
    examples = collections.defaultdict(list)
    broken = []
    for path in perl_files(paths):
        with open(path, "rb") as f:
            lines = f.read().split(b"\n")
        found = list(routines(lines))
        if found:
            files += 1
        for name, first, last in found:
            cmd = [quillmap, "xml", path, "--lang", "perl", "--lines", f"{first}-{last}"]
            try:
                run = subprocess.run(cmd, capture_output=True, timeout=20)
            except subprocess.TimeoutExpired:
                broken.append(f"HANG {path} {name} {first}-{last}")
                continue
            if run.returncode == 0:
                ok += 1
            elif run.returncode == 1:
                failed += 1
                message = run.stderr.decode("latin-1").strip().split(": ", 1)[-1]
                by_message[message] += 1
                if len(examples[message]) < show:
                    examples[message].append(f"{path} {name} {first}-{last}")
            else:
                broken.append(f"EXIT {run.returncode} {path} {name} {first}-{last}: "
                              f"{run.stderr.decode('latin-1').strip()[:200]}")
    print(f"files with subs: {files}; routines: {ok + failed + len(broken)}; "
          f"converted: {ok}; failed: {failed}; crashed or hung: {len(broken)}")
    for message, count in by_message.most_common():
        print(f"  {count:6d}  {message}")
        for example in examples[message]:
            print(f"            e.g. {example}")
    for line in broken:
        print(line)
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
