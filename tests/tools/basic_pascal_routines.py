#!/usr/bin/env python3
"""Runs quillmap over real code routine by routine and counts the outcomes.

Usage: basic_pascal_routines.py QUILLMAP LANG FILE_OR_DIR...

LANG is a quillmap language name ("vba", "vbscript", "vb.net", "qbasic",
"pascal"). Each routine body (the lines after its header through its last
line) is converted with --lines; Basic files are also converted whole, as
"Mark all code" does. LibreOffice Basic modules (.xba) are unescaped first.
Prints one line per failure (file:line, message) with -v, and a summary of
conversions, failures by message, crashes and hangs.
"""

import collections
import concurrent.futures
import html
import os
import re
import subprocess
import sys
import tempfile

TIMEOUT = 20  # seconds for one conversion; longer counts as a hang

BASIC_HEAD = re.compile(
    r"^\s*(?:(?:public|private|friend|static|protected|overrides|overridable|shared|"
    r"overloads|notoverridable|default|readonly|writeonly|async|iterator|shadows|"
    r"partial)\s+)*(sub|function|property(?:\s+(?:get|let|set))?|operator)\s+[\w\[]",
    re.I)
BASIC_END = re.compile(r"^\s*end\s+(sub|function|property|operator)\b", re.I)
BASIC_NO_BODY = re.compile(r"^\s*(?:\w+\s+)*(declare|mustoverride)\b", re.I)

EXTENSIONS = {
    "pascal": (".pas", ".pp", ".inc", ".dpr", ".lpr"),
    "vba": (".bas", ".cls", ".frm", ".xba"),
    "vbscript": (".vbs", ".xba"),
    "vb.net": (".vb", ".xba"),
    "qbasic": (".bas", ".xba"),
}


def read_text(path):
    with open(path, "rb") as f:
        data = f.read()
    text = data.decode("latin-1")
    if path.endswith(".xba"):
        m = re.search(r"<script:module[^>]*>(.*)</script:module>", text, re.S)
        text = html.unescape(m.group(1)) if m else ""
    return text


# --- Basic family -----------------------------------------------------------

def basic_routines(lines):
    """(header line, last line) pairs, 1-based."""
    out = []
    head = None
    for i, line in enumerate(lines, 1):
        if BASIC_END.match(line):
            if head is not None and i > head + 1:
                out.append((head, i))
            head = None
        elif BASIC_HEAD.match(line) and not BASIC_NO_BODY.match(line):
            head = i
    return out


# --- Pascal -----------------------------------------------------------------

PASCAL_TOKEN = re.compile(
    r"\{[^}]*\}|\(\*.*?\*\)|//[^\n]*|'[^'\n]*'?|[A-Za-z_][\w.]*|\d+|:=|[^\s\w]", re.S)
ROUTINE_WORDS = {"procedure", "function", "constructor", "destructor", "operator"}
NO_BODY = {"forward", "external", "abstract"}


def pascal_tokens(text):
    toks = []
    line = 1
    pos = 0
    for m in PASCAL_TOKEN.finditer(text):
        line += text.count("\n", pos, m.start())
        pos = m.start()
        t = m.group(0)
        if t.startswith(("{", "(*", "//")):
            continue
        toks.append((t.lower(), line))
    return toks


class PascalCutter:
    def __init__(self, toks):
        self.t = toks
        self.n = len(toks)
        self.routines = []  # (header line, end line)
        self.asm = 0

    def word(self, i):
        return self.t[i][0] if i < self.n else ""

    def skip_block(self, i):
        """From a token that opens a block ending in END, to the token after it."""
        depth = 0
        while i < self.n:
            w = self.word(i)
            if w in ("begin", "try", "asm", "case", "record", "object"):
                depth += 1
            elif w in ("class", "interface") and self.word(i + 1) not in (";", "of", "function",
                                                                        "procedure", "("):
                depth += 1
            elif w == "end":
                depth -= 1
                if depth <= 0:
                    return i + 1
            i += 1
        return i

    def routine(self, i):
        """Parses a routine from its keyword; returns the index after it."""
        header_line = self.t[i][1]
        depth = 0
        i += 1
        while i < self.n:  # the header up to its ";"
            w = self.word(i)
            if w == "(":
                depth += 1
            elif w == ")":
                depth -= 1
            elif w == ";" and depth <= 0:
                break
            i += 1
        i += 1
        no_body = False
        while i < self.n:  # directives: "overload; virtual;" and the like
            w = self.word(i)
            if w in NO_BODY:
                no_body = True
            if re.fullmatch(r"[a-z_]+", w) and w not in ("var", "const", "type", "label",
                                                         "begin", "asm", "class") \
                    and w not in ROUTINE_WORDS and self.word(i + 1) in (";", "'", "name",
                                                                         "index"):
                while i < self.n and self.word(i) != ";":
                    i += 1
                i += 1
                continue
            break
        if no_body:
            return i
        while i < self.n:  # declarations, nested routines, then the body
            w = self.word(i)
            if w in ROUTINE_WORDS:
                i = self.routine(i)
                continue
            if w in ("record", "object") or (w == "class" and self.word(i + 1) not in
                                             (";", "of", "function", "procedure")):
                i = self.skip_block(i)
                continue
            if w == "asm":
                self.asm += 1
                return self.skip_block(i)
            if w == "begin":
                end = self.skip_block(i)
                self.routines.append((header_line, self.t[end - 1][1]))
                return end
            if w in ("implementation", "initialization", "finalization", "end."):
                return i
            i += 1
        return i

    def cut(self):
        words = [w for w, _ in self.t]
        start = words.index("implementation") + 1 if "implementation" in words else 0
        i = start
        while i < self.n:
            w = self.word(i)
            if w in ROUTINE_WORDS and self.word(i - 1) not in ("=", ":", "(", "of", ","):
                i = self.routine(i)
            elif w in ("record", "object", "interface") and self.word(i - 1) in ("=", "packed"):
                i = self.skip_block(i)
            elif w == "class" and self.word(i - 1) == "=" and self.word(i + 1) not in (";", "of"):
                i = self.skip_block(i)
            else:
                i += 1
        return self.routines


# --- running ----------------------------------------------------------------

def convert(quillmap, lang, path, lines):
    args = [quillmap, "xml", path, "--lang", lang]
    if lines:
        args += ["--lines", "%d-%d" % lines]
    try:
        p = subprocess.run(args, capture_output=True, timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        return "hang", ""
    if p.returncode == 0:
        return "ok", ""
    if p.returncode == 1:
        return "failed", p.stderr.decode("latin-1").strip().split(": ", 1)[-1]
    return "crash", "exit %d: %s" % (p.returncode, p.stderr.decode("latin-1")[-200:])


def jobs_for(path, lang, tmpdir):
    text = read_text(path)
    if path.endswith(".xba"):
        plain = os.path.join(tmpdir, "%d_%s.bas" % (abs(hash(path)), os.path.basename(path)))
        with open(plain, "w", encoding="latin-1") as f:
            f.write(text)
        path = plain
    lines = text.split("\n")
    if lang == "pascal":
        cutter = PascalCutter(pascal_tokens(text))
        spans = cutter.cut()
        return [(path, (h + 1, e)) for h, e in spans if e > h]
    out = [(path, None)]  # the whole file, as "Mark all code"
    out += [(path, (h + 1, e)) for h, e in basic_routines(lines)]
    return out


def main():
    verbose = "-v" in sys.argv
    argv = [a for a in sys.argv[1:] if a != "-v"]
    quillmap, lang, roots = argv[0], argv[1], argv[2:]
    files = []
    for root in roots:
        if os.path.isfile(root):
            files.append(root)
            continue
        for d, _, names in os.walk(root):
            files += [os.path.join(d, n) for n in sorted(names)
                      if n.lower().endswith(EXTENSIONS[lang])]
    tmpdir = tempfile.mkdtemp()
    jobs = []
    for f in sorted(files):
        jobs += jobs_for(f, lang, tmpdir)
    counts = collections.Counter()
    reasons = collections.Counter()
    with concurrent.futures.ThreadPoolExecutor(2) as pool:
        results = pool.map(lambda j: (j, convert(quillmap, lang, j[0], j[1])), jobs)
        for (path, lines), (outcome, why) in results:
            kind = "whole files" if lines is None else "routines"
            counts[kind, outcome] += 1
            if outcome != "ok":
                reasons[outcome, why] += 1
                if verbose:
                    print("%s:%s %s %s" % (path, lines[0] if lines else "all", outcome, why))
    print("files: %d" % len(files))
    for kind in ("routines", "whole files"):
        total = sum(v for (k, _), v in counts.items() if k == kind)
        if total:
            print("%s: %d, converted %d, failed %d, crashed %d, hung %d" % (
                kind, total, counts[kind, "ok"], counts[kind, "failed"], counts[kind, "crash"],
                counts[kind, "hang"]))
    for (outcome, why), v in reasons.most_common():
        print("  %6d %s %s" % (v, outcome, why))


if __name__ == "__main__":
    main()
