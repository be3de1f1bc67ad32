#!/usr/bin/env python3
"""Checks the class-diagram module's importers on real code against javap.

  classmodel_realcode.py DUMP jar JAR...
      imports each jar with the class-file importer and compares every class,
      interface, attribute and operation with what `javap -p -v` reports for
      the same jar: names, visibility (package-private its own), attribute,
      parameter and return types with their type arguments as written.
  classmodel_realcode.py DUMP source SRC_FOLDER CLASSPATH_OR_-
      imports every .java file below SRC_FOLDER with the source importer and
      compares it in the same way with javap on the compiled classes (from
      CLASSPATH, or the JDK's own classes with "-").

What the compiler makes is no part of the model and is left out of javap's
side too: synthetic and bridge members (ACC_SYNTHETIC, ACC_BRIDGE), anonymous
and local classes, package-info and module-info. Types are compared without
package names (java.util.Map$Entry<K, V> is Map.Entry<K, V>).

DUMP is build*/tests/classmodel_dump. Prints a table of counts and the first
differences; exits 1 on a crash, a hang or an import error.
"""
import collections
import os
import re
import subprocess
import sys
import zipfile

VIS_WORD = {0: "private", 1: "protected", 2: "public", 4: "package"}


def run_dump(dump, files):
    listing = "/tmp/classmodel_realcode.list"
    with open(listing, "w") as f:
        f.write("\n".join(files) + "\n")
    p = subprocess.run([dump, "@" + listing], capture_output=True, text=True, timeout=900)
    if p.returncode != 0:
        sys.exit("importer failed with status %d:\n%s" % (p.returncode, p.stderr))
    classes = {}
    for line in p.stdout.splitlines():
        part = line.split("\t")
        if part[0] == "C":
            classes[part[2]] = {"kind": part[1], "vis": int(part[3]), "members": collections.Counter()}
        elif part[0] == "A":
            classes[part[1]]["members"][("A", part[2], int(part[3]), norm(part[4]))] += 1
        elif part[0] == "O":
            types = tuple(norm(t) for t in part[5].split(";")) if part[5] else ()
            classes[part[1]]["members"][("O", part[2], int(part[3]), types, norm(part[6]))] += 1
    return classes, p.stderr.strip().splitlines()


def visibility(words):
    for w, v in (("public", 2), ("protected", 1), ("private", 0)):
        if w in words:
            return v
    return 4


def norm(t):
    """A type without package names, nested classes joined by "."."""
    t = t.strip()
    t = re.sub(r"\b(?:[a-z_][\w]*\.)+(?=[A-Za-z_$])", "", t)
    t = t.replace("$", ".")
    t = re.sub(r"\s*,\s*", ", ", t)
    return t


def split_top(text):
    parts, depth, cur = [], 0, ""
    for c in text:
        if c == "<":
            depth += 1
        elif c == ">":
            depth -= 1
        if c == "," and depth == 0:
            parts.append(cur)
            cur = ""
        else:
            cur += c
    if cur.strip():
        parts.append(cur)
    return [p.strip() for p in parts]


HEADER = re.compile(r"^(?P<mods>(?:[a-z]+ )*)(?P<kind>class|interface) (?P<name>[^ <{]+)")
COMPILER_MADE_CLASS = re.compile(r"\$\d|(^|\.)(package|module)-info$")


MODIFIERS = {"public", "protected", "private", "static", "final", "abstract", "native",
             "synchronized", "transient", "volatile", "strictfp", "default"}


def split_words(text):
    """Words at angle-bracket depth 0 ("Map<K, V> m" is two words)."""
    words, depth, cur = [], 0, ""
    for c in text:
        depth += c == "<"
        depth -= c == ">"
        if c == " " and depth == 0:
            if cur:
                words.append(cur)
            cur = ""
        else:
            cur += c
    if cur:
        words.append(cur)
    return words


def member_key(line, simple):
    """The comparison key of a javap member line (without its ";")."""
    if " throws " in line:
        line = line[:line.index(" throws ")]
    if "(" in line:
        head, params = line.split("(", 1)
        params = params[:params.rindex(")")]
        types = tuple(norm(p) for p in split_top(params))
    else:
        head, types = line, None
    words = split_words(head)
    mods = []
    while words and words[0] in MODIFIERS:
        mods.append(words.pop(0))
    if words and words[0].startswith("<"):
        words.pop(0)  # the operation's own type parameters
    name, rest = words[-1], words[:-1]
    vis = visibility(mods)
    if types is None:
        return ("A", name, vis, norm(" ".join(rest)))
    if not rest:  # a constructor: the class's binary name
        return ("O", simple, vis, types, "")
    ret = " ".join(rest)
    return ("O", name, vis, types, "" if ret == "void" else norm(ret))


def javap(names, classpath):
    """Classes by binary name, each with kind, visibility and a Counter of members."""
    out = {}
    for i in range(0, len(names), 300):
        cmd = ["javap", "-p", "-v"] + (["-cp", classpath] if classpath else []) + names[i:i + 300]
        p = subprocess.run(cmd, capture_output=True, text=True, timeout=900)
        current, in_body, pending, simple = None, False, None, ""
        for raw in p.stdout.splitlines():
            if raw.startswith("Classfile "):
                current, in_body, pending = None, False, None
                continue
            m = HEADER.match(raw)
            if m and current is None and not in_body:
                mods = m["mods"].split()
                current = {"kind": m["kind"], "vis": visibility(mods),
                           "members": collections.Counter(), "synthetic": False}
                out[m["name"]] = current
                simple = m["name"].rsplit(".", 1)[-1].split("$")[-1]
                continue
            if current is None:
                continue
            if raw.startswith("  flags:") and not in_body and "ACC_SYNTHETIC" in raw:
                current["synthetic"] = True
            if raw == "{":
                in_body = True
                continue
            if raw == "}":
                in_body = False
                continue
            if not in_body:
                continue
            if raw.startswith("  ") and not raw.startswith("   ") and raw.endswith(";"):
                text = raw.strip()[:-1]
                pending = None if text == "static {}" else member_key(text, simple)
            elif raw.startswith("    flags:") and pending is not None:
                if "ACC_SYNTHETIC" not in raw and "ACC_BRIDGE" not in raw:
                    current["members"][pending] += 1
                pending = None
    return {n: c for n, c in out.items() if not c["synthetic"]}


def report(title, found, expected, rows):
    stats = collections.Counter()
    missing, extra = [], []
    for name, cls in sorted(expected.items()):
        stats["classes"] += 1
        got = found.get(name.replace("$", "."))
        if got is None:
            missing.append(name + " (class)")
            continue
        stats["classes found"] += 1
        stats["kind matches"] += got["kind"] == cls["kind"]
        if "$" not in name:
            stats["top-level"] += 1
            stats["top-level visibility matches"] += got["vis"] == cls["vis"]
        for kind, label in (("A", "attributes"), ("O", "operations")):
            w = collections.Counter({k: v for k, v in cls["members"].items() if k[0] == kind})
            h = collections.Counter({k: v for k, v in got["members"].items() if k[0] == kind})
            stats[label] += sum(w.values())
            stats[label + " matching"] += sum((w & h).values())
            stats[label + " extra"] += sum((h - w).values())
            missing += ["%s %s" % (name, k) for k in (w - h)]
            extra += ["%s %s" % (name, k) for k in (h - w)]
    stats["classes extra"] = len(set(found) - {n.replace("$", ".") for n in expected})
    print("== " + title)
    for k in ("classes", "classes found", "classes extra", "kind matches", "top-level",
              "top-level visibility matches", "attributes", "attributes matching",
              "attributes extra", "operations", "operations matching", "operations extra"):
        print("  %-30s %d" % (k, stats[k]))
    n = int(os.environ.get("QUILL_EXAMPLES", "8"))
    for label, examples in (("missing", missing), ("extra", extra)):
        if examples:
            print("  %s, first %d of %d:" % (label, min(n, len(examples)), len(examples)))
            for e in examples[:n]:
                print("    " + e)
    rows.append((title, stats))


def main():
    dump, mode = sys.argv[1], sys.argv[2]
    failed = False
    rows = []
    if mode == "jar":
        for jar in sys.argv[3:]:
            found, log = run_dump(dump, [jar])
            print("\n".join("  importer: " + l for l in log))
            failed |= any(": " in l for l in log[:-1])
            with zipfile.ZipFile(jar) as z:
                names = [n[:-6].replace("/", ".") for n in z.namelist()
                         if n.endswith(".class") and not n.startswith("META-INF/")]
            names = [n for n in names if not COMPILER_MADE_CLASS.search(n)]
            report(os.path.basename(jar), found, javap(names, jar), rows)
    else:
        folder, classpath = sys.argv[3], sys.argv[4]
        files = sorted(os.path.join(d, f) for d, _, fs in os.walk(folder) for f in fs
                       if f.endswith(".java"))
        found, log = run_dump(dump, files)
        print("\n".join("  importer: " + l for l in log[-5:]))
        failed |= any(": " in l for l in log[:-1])
        packages = set()
        for f in files:
            with open(f, encoding="utf-8", errors="replace") as text:
                m = re.search(r"^\s*package\s+([\w.]+)\s*;", text.read(), re.M)
            packages.add(m.group(1) if m else "Default")
        binary = {}
        # The longest package that prefixes a name is its package.
        for name in found:
            best = max((p for p in packages if name.startswith(p + ".")), key=len, default=None)
            if best:
                binary[name] = best + "." + name[len(best) + 1:].replace(".", "$")
        expected = javap(sorted(set(binary.values())), None if classpath == "-" else classpath)
        report("sources of " + folder, found, expected, rows)
    print("\n| input | classes | found | attributes | matching | operations | matching | top-level visibility |")
    print("|---|---|---|---|---|---|---|---|")
    for title, s in rows:
        print("| %s | %d | %d | %d | %d | %d | %d | %d/%d |" % (
            title, s["classes"], s["classes found"], s["attributes"], s["attributes matching"],
            s["operations"], s["operations matching"], s["top-level visibility matches"],
            s["top-level"]))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
