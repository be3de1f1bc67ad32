#!/usr/bin/env python3
"""Exports real routines to all four Office formats and reads the files back.

Usage: office_realcode.py QUILLMAP CHECKER LANGUAGE COUNT FILE_OR_DIR...

LANGUAGE is c, cpp, java, javascript, php or pascal. Routines are cut the way
the editor marks them (realcode.py's brace scan; basic_pascal_routines.py's
Pascal cutter); the first COUNT whose chart has at least two cells are
written with `quillmap vsdx|docx|xlsx|pptx --lines A-B --show
keyword,lines,code` and checked with CHECKER (office_drawing_check: no
connector through a shape not its end, no overlapping shapes, every text fits
its shape). Prints per format the files checked and those with faults, and
each fault.
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import realcode  # noqa: E402
import basic_pascal_routines  # noqa: E402

EXTENSIONS = {"c": (".c",), "cpp": (".cc", ".cpp"), "java": (".java",),
              "javascript": (".js",), "php": (".php",), "pascal": (".pas", ".pp", ".inc")}


def files_of(paths, language):
    out = []
    for p in paths:
        if os.path.isfile(p):
            out.append(p)
            continue
        for root, _, names in sorted(os.walk(p)):
            out += [os.path.join(root, n) for n in sorted(names) if n.endswith(EXTENSIONS[language])]
    return out


def routines_of(path, language):
    text = basic_pascal_routines.read_text(path)
    if language == "pascal":
        spans = basic_pascal_routines.PascalCutter(basic_pascal_routines.pascal_tokens(text)).cut()
        return [(h + 1, e) for h, e in spans if e > h + 1]
    scan = "cs" if language in ("c", "cpp", "java") else language
    return [(a, b) for a, b, _ in realcode.brace_routines(text, scan) if b > a]


def main():
    quillmap, checker, language, count = sys.argv[1:5]
    count = int(count)
    lang = {"c": "cpp", "javascript": "js"}.get(language, language)
    checked = {f: 0 for f in ("vsdx", "docx", "xlsx", "pptx")}
    faulty = {f: 0 for f in checked}
    done = 0
    with tempfile.TemporaryDirectory() as tmp:
        for path in files_of(sys.argv[5:], language):
            for first, last in routines_of(path, language):
                if done >= count:
                    break
                tables = subprocess.run([quillmap, "tables", path, "--lang", lang, "--lines",
                                         "%d-%d" % (first, last)], capture_output=True, timeout=60)
                if tables.returncode != 0 or tables.stdout.count(b"\ncell ") < 3:
                    continue
                done += 1
                for fmt in checked:
                    out = os.path.join(tmp, "r.%s" % fmt)
                    if os.path.exists(out):
                        os.remove(out)
                    p = subprocess.run([quillmap, fmt, path, "--lang", lang, "--lines",
                                        "%d-%d" % (first, last), "--show", "keyword,lines,code",
                                        "-o", out], capture_output=True, timeout=120)
                    if p.returncode != 0:
                        print("%s:%d-%d %s: quillmap failed: %s" % (path, first, last, fmt,
                                                                    p.stderr.decode()[-200:]))
                        faulty[fmt] += 1
                        continue
                    c = subprocess.run([checker, out], capture_output=True, timeout=120)
                    checked[fmt] += 1
                    if c.returncode != 0:
                        faulty[fmt] += 1
                        print("%s:%d-%d %s:\n%s" % (path, first, last, fmt,
                                                   c.stdout.decode()[-1500:]))
            if done >= count:
                break
    print("%s: %d routines; " % (language, done) +
          ", ".join("%s %d checked %d faulty" % (f, checked[f], faulty[f]) for f in checked))


main()
