#!/usr/bin/env python3
"""Runs quillmap over the routines of real source files, one routine at a time.

Usage: realcode.py QUILLMAP LANGUAGE FILE_OR_DIR... [--list]

LANGUAGE is cs, javascript, php, f77 or f90. Directories are searched for the
language's file extensions. Each routine's body is cut the way the editor marks
it (from the line after the header, or the "{" line when the brace stands
alone, to the line of the closing brace; in Fortran up to the line before END)
and converted with
`quillmap xml FILE --lang LANGUAGE --lines A-B`.

Prints the number of files and routines, the conversions, the conversions whose
outermost list closed before the end of the region ("ended early"), those that
quillmap warned about (exit status 3: code left out of the chart), the failures
by message, and every crash or hang. With --list, one line per routine.
"""
import collections
import os
import re
import subprocess
import sys

EXTENSIONS = {
    "cs": (".cs",),
    "javascript": (".js", ".mjs", ".cjs"),
    "php": (".php", ".inc"),
    "f77": (".f", ".for", ".f77", ".F"),
    "f90": (".f90", ".f95", ".F90", ".f03", ".f08"),
}

CS_NOT_A_METHOD = {
    "if", "for", "foreach", "while", "switch", "catch", "using", "lock", "fixed", "return",
    "new", "checked", "unchecked", "typeof", "sizeof", "nameof", "when", "base", "this",
    "default", "get", "set", "add", "remove", "else", "do", "try", "finally",
}
JS_NOT_A_METHOD = {"if", "for", "while", "switch", "catch", "with", "function", "return"}


def mask_brace_text(text, language):
    """The text with strings and comments replaced by blanks (line breaks kept)."""
    out = list(text)
    i, n = 0, len(text)

    def blank(a, b):
        for k in range(a, b):
            if out[k] not in "\r\n":
                out[k] = " "

    while i < n:
        c = text[i]
        if c == "/" and i + 1 < n and text[i + 1] == "*":
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            blank(i, j)
            i = j
        elif (c == "/" and i + 1 < n and text[i + 1] == "/") or (c == "#" and language == "php"):
            j = i
            while j < n and text[j] not in "\r\n":
                j += 1
            blank(i, j)
            i = j
        elif c in "\"'`":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            blank(i + 1, j - 1)
            i = j
        else:
            i += 1
    return "".join(out)


def brace_routines(text, language):
    """(first line, last line, offset of the closing brace) of every routine body in a
    brace language."""
    masked = mask_brace_text(text, language)
    line_of = []
    line = 1
    for ch in masked:
        line_of.append(line)
        if ch == "\n":
            line += 1
    stack = []
    routines = []
    last_stop = 0
    for i, ch in enumerate(masked):
        if ch == "{":
            head = masked[last_stop:i]
            stack.append((i, is_routine_head(head, language)))
            last_stop = i + 1
        elif ch == "}":
            if stack:
                start, routine = stack.pop()
                if routine:
                    header_line = line_of[start]
                    first = header_line
                    before = masked[:start].rsplit("\n", 1)[-1]
                    if before.strip():  # the "{" ends the header line
                        first = header_line + 1
                    if line_of[i] >= first:
                        routines.append((first, line_of[i], i))
            last_stop = i + 1
        elif ch == ";":
            last_stop = i + 1
    return routines


def is_routine_head(head, language):
    head = " ".join(head.split())
    if not head.endswith(")"):
        return False
    if "=>" in head:
        return False
    if language in ("javascript", "php"):
        if re.search(r"\bfunction\b", head):
            return True
        if language == "javascript":
            m = re.match(r"^(?:(?:async|static|get|set)\s+)*\*?\s*([A-Za-z_$][\w$]*)\s*\(", head)
            return bool(m) and m.group(1) not in JS_NOT_A_METHOD
        return False
    m = re.search(r"([A-Za-z_]\w*)\s*(?:<[^()]*>)?\s*\([^()]*(?:\([^()]*\)[^()]*)*\)\s*"
                  r"(?::\s*(?:base|this)\s*\(.*\))?$", head)
    if not m or m.group(1) in CS_NOT_A_METHOD:
        return False
    words = head[: m.start(1)].split()
    return len(words) >= 1 and not any(w in CS_NOT_A_METHOD for w in words[-1:])


FORTRAN_HEAD = re.compile(
    r"^\s*(?:(?:pure|elemental|recursive|impure|module|integer|real|logical|complex|"
    r"character|double\s*precision|type\s*\([^)]*\)|real\s*\*\s*\d+|integer\s*\*\s*\d+|"
    r"real\s*\([^)]*\)|integer\s*\([^)]*\))\s+)*(subroutine|function|program)\s+\w+",
    re.I)
FORTRAN_END = re.compile(r"^\s*end\s*(?:(subroutine|function|program|module)\b.*)?$", re.I)


def fortran_routines(text, fixed):
    routines = []
    lines = text.split("\n")
    header = None
    for number, raw in enumerate(lines, 1):
        line = raw.rstrip("\r")
        if fixed:
            if line[:1] in ("c", "C", "*", "!"):
                continue
            line = line[:72]
            if len(line) > 5 and line[5] not in " 0":
                continue  # continuation line
            statement = line[6:]
        else:
            statement = line.split("!", 1)[0]
        if header is None:
            if FORTRAN_HEAD.match(statement) and not re.match(r"^\s*end", statement, re.I):
                header = number
        elif FORTRAN_END.match(statement):
            # The body without its END line, which would end the list early.
            if number - 1 > header:
                routines.append((header + 1, number - 1, None))
            header = None
    return routines


def files_of(paths, language):
    for path in paths:
        if os.path.isdir(path):
            for root, _, names in os.walk(path):
                for name in sorted(names):
                    if name.endswith(EXTENSIONS[language]):
                        yield os.path.join(root, name)
        else:
            yield path


def end_marker_position(region):
    crlf = b"\r\n" in region or b"\n" not in region
    return len(region) + (5 if crlf else 3)


def main():
    args = [a for a in sys.argv[1:] if a != "--list"]
    listing = "--list" in sys.argv
    quillmap, language, paths = args[0], args[1], args[2:]
    files = routines = converted = early = warned = 0
    failures = collections.Counter()
    broken = []
    for path in files_of(paths, language):
        with open(path, "rb") as f:
            data = f.read()
        text = data.decode("latin-1")
        if language in ("f77", "f90"):
            found = fortran_routines(text, language == "f77")
        else:
            found = brace_routines(text, language)
        files += 1
        lines = data.split(b"\n")
        line_start = [0]
        for line in lines:
            line_start.append(line_start[-1] + len(line) + 1)
        for first, last, closing in found:
            routines += 1
            region = b"\n".join(lines[first - 1:last]) + (b"\n" if last < len(lines) else b"")
            # A body whose "{" ends the header line ends at its own "}".
            proper_ends = {end_marker_position(region)}
            if closing is not None:
                proper_ends.add(closing - line_start[first - 1] + 1)
            try:
                run = subprocess.run(
                    [quillmap, "xml", path, "--lang", language, "--lines", f"{first}-{last}"],
                    capture_output=True, timeout=20)
            except subprocess.TimeoutExpired:
                broken.append(f"hang {path}:{first}-{last}")
                continue
            if run.returncode == 0:
                converted += 1
                m = re.search(rb"</statement>(\d+)-\d+\x01$", run.stdout)
                ended_early = not m or int(m.group(1)) not in proper_ends
                early += ended_early
                outcome = "ended early" if ended_early else "ok"
            elif run.returncode == 3:
                # Written, with the warning that the chart ends before the region does.
                converted += 1
                warned += 1
                outcome = "warned: " + run.stderr.decode("latin-1").strip().split(": ", 1)[0]
            elif run.returncode == 1:
                message = run.stderr.decode("latin-1").strip().split(": ", 1)[-1]
                failures[message] += 1
                outcome = "failed: " + message
            else:
                broken.append(f"exit {run.returncode} {path}:{first}-{last}")
                outcome = "broken"
            if listing:
                print(f"{path}:{first}-{last}: {outcome}")
    print(f"{language}: {files} files, {routines} routines, {converted} converted "
          f"({early} ended early, {warned} warned that the chart ends early), "
          f"{sum(failures.values())} failed, {len(broken)} broken")
    for message, count in failures.most_common():
        print(f"  {count:5d} {message}")
    for line in broken:
        print("  " + line)
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
