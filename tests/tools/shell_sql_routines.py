#!/usr/bin/env python3
"""Runs quillmap over real code routine by routine and counts the outcomes.

Usage: shell_sql_routines.py QUILLMAP KIND FILE...
KIND is "sh" (shell functions, plus each whole file), "csh" (whole files) or
"sql" (PL/pgSQL and PL/SQL bodies between dollar quotes or BEGIN/END, for
PL/SQL; plus each whole file for T-SQL). Prints one line per failure and the
counts per language; a crash or a hang (10 s) is reported as such.
"""
import collections
import re
import subprocess
import sys

FUNC = re.compile(r'^\s*(?:function\s+[\w.:-]+\s*(?:\(\s*\))?|[\w.:-]+\s*\(\s*\))\s*\{?\s*$')


def run(quillmap, path, lang, lines=None):
    args = [quillmap, 'xml', path, '--lang', lang]
    if lines:
        args += ['--lines', f'{lines[0]}-{lines[1]}']
    try:
        r = subprocess.run(args, capture_output=True, timeout=10)
    except subprocess.TimeoutExpired:
        return 'hang', ''
    if r.returncode == 0:
        return 'ok', ''
    if r.returncode == 1:
        return 'error', r.stderr.decode('latin1').strip()
    if r.returncode == 2:
        return 'unreadable', r.stderr.decode('latin1').strip()
    return 'crash', f'exit {r.returncode}'


def shell_routines(text):
    """(first, last) body lines of each function whose braces close at line level."""
    lines = text.split('\n')
    out = []
    i = 0
    while i < len(lines):
        if FUNC.match(lines[i]):
            start = i + 1
            opened = lines[i].rstrip().endswith('{')
            if not opened and start < len(lines) and lines[start].strip() == '{':
                start += 1
                opened = True
            if opened:
                depth = 1
                for j in range(start, len(lines)):
                    s = lines[j].strip()
                    if s.startswith('#'):
                        continue
                    depth += s.count('{') - s.count('}')
                    if depth <= 0:
                        if j - 1 >= start:
                            out.append((start + 1, j))  # 1-based, the lines before the "}"
                        i = j
                        break
        i += 1
    return out


def sql_routines(text):
    """Bodies between $$ or $tag$ quotes (PL/pgSQL), as 1-based line ranges."""
    out = []
    lines = text.split('\n')
    open_at = None
    tag = None
    for n, line in enumerate(lines, 1):
        for m in re.finditer(r'\$[A-Za-z_]*\$', line):
            if open_at is None:
                open_at, tag = n, m.group(0)
            elif m.group(0) == tag:
                if n - 1 >= open_at + 1:
                    out.append((open_at + 1, n - 1))
                open_at = None
                break
    return out


def main():
    quillmap, kind, files = sys.argv[1], sys.argv[2], sys.argv[3:]
    counts = collections.defaultdict(collections.Counter)
    reasons = collections.defaultdict(collections.Counter)
    for path in files:
        try:
            text = open(path, encoding='latin1').read()
        except OSError:
            continue
        jobs = []
        if kind == 'sh':
            jobs.append(('whole files (sh)', 'bash', None))
            jobs += [('functions (sh)', 'bash', r) for r in shell_routines(text)]
        elif kind == 'csh':
            jobs.append(('whole files (csh)', 'csh', None))
        else:
            jobs.append(('whole files (T-SQL)', 'T-SQL', None))
            jobs += [('bodies (PL/SQL)', 'PL/SQL', r) for r in sql_routines(text)]
        for label, lang, lines in jobs:
            outcome, why = run(quillmap, path, lang, lines)
            counts[label][outcome] += 1
            if outcome != 'ok':
                message = re.sub(r'^.*?:\d+:\d+: ', '', why)
                reasons[label][message] += 1
                where = f'{path}:{lines[0]}-{lines[1]}' if lines else path
                print(f'{outcome}: {where}: {why}')
    for label in sorted(counts):
        print(f'{label}: ' + ', '.join(f'{k} {v}' for k, v in sorted(counts[label].items())))
        for message, n in reasons[label].most_common():
            print(f'    {n} x {message}')


if __name__ == '__main__':
    main()
