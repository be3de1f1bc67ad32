#!/usr/bin/env python3
"""Checks the class-diagram module's importers on real code against javap.

  classmodel_realcode.py DUMP jar JAR...
      imports each jar with the class-file importer and compares every class,
      interface, attribute and operation with what `javap -p` reports for the
      same jar, by the importer's rules (constructors take the simple name, the
      static initialiser and names starting with "$" are left out, package-
      private counts as private).
  classmodel_realcode.py DUMP source SRC_FOLDER CLASSPATH_OR_-
      imports every .java file below SRC_FOLDER with the source importer and
      compares the members of each top-level and member class with what javap
      reports for the compiled class (from CLASSPATH, or the JDK's own classes
      with "-").

DUMP is build*/tests/classmodel_dump. Prints counts, differences by kind, and
the importer's time; exits 1 on a crash, a hang or an import error.
"""
import collections
import os
import re
import subprocess
import sys
import zipfile


def run_dump(dump, files):
    listing = "/tmp/classmodel_realcode.list"
    with open(listing, "w") as f:
        f.write("\n".join(files) + "\n")
    p = subprocess.run([dump, "@" + listing], capture_output=True, text=True, timeout=600)
    if p.returncode != 0:
        sys.exit("importer failed with status %d:\n%s" % (p.returncode, p.stderr))
    classes = {}
    for line in p.stdout.splitlines():
        part = line.split("\t")
        if part[0] == "C":
            classes[part[2]] = {"kind": part[1], "vis": int(part[3]), "members": collections.Counter()}
        elif part[0] in "AO":
            key = (part[0], part[2], int(part[3]), int(part[4]) if part[0] == "O" else -1)
            classes[part[1]]["members"][key] += 1
    return classes, p.stderr.strip().splitlines()


def visibility(modifiers):
    if "public" in modifiers:
        return 2
    if "protected" in modifiers:
        return 1
    return 0


def count_parameters(text):
    text = text.strip()
    if not text:
        return 0
    depth, n = 0, 1
    for c in text:
        depth += c == "<"
        depth -= c == ">"
        n += c == "," and depth == 0
    return n


HEADER = re.compile(r"^(?P<mods>(?:[a-z]+ )*)(?P<kind>class|interface) (?P<name>[^ <{]+)")


def javap(names, classpath):
    """Classes by binary name, each with kind, visibility and a Counter of members."""
    out = {}
    for i in range(0, len(names), 400):
        cmd = ["javap", "-p"] + (["-cp", classpath] if classpath else []) + names[i:i + 400]
        p = subprocess.run(cmd, capture_output=True, text=True, timeout=600)
        current = None
        for line in p.stdout.splitlines():
            m = HEADER.match(line)
            if m and line.rstrip().endswith("{"):
                current = {"kind": m["kind"], "vis": visibility(m["mods"].split()),
                           "members": collections.Counter()}
                out[m["name"]] = current
                simple = m["name"].rsplit(".", 1)[-1]
                continue
            line = line.strip()
            if current is None or not line.endswith(";") or line == "static {};":
                continue
            line = line[:-1]
            if " throws " in line:
                line = line[:line.index(" throws ")]
            if "(" in line:
                head, params = line.split("(", 1)
                words = head.split()
                name = words[-1].rsplit(".", 1)[-1] if words else ""
                if "." in words[-1]:
                    name = simple  # a constructor
                key = ("O", name, visibility(words), count_parameters(params[:params.rindex(")")]))
            else:
                words = line.split()
                key = ("A", words[-1], visibility(words), -1)
            if key[1].startswith("$"):
                continue
            current["members"][key] += 1
    return out


def report(title, found, expected, names_only=False):
    def strip(counter):
        if not names_only:
            return counter
        return collections.Counter({(k[0], k[1], k[3]): v for k, v in counter.items()})
    stats = collections.Counter({"classes missing": 0})
    missing_examples, extra_examples = [], []
    for name, cls in sorted(expected.items()):
        stats["classes expected"] += 1
        if cls["kind"] == "interface":
            stats["interfaces expected"] += 1
        got = found.get(name)
        if got is None:
            stats["classes missing"] += 1
            continue
        stats["kind matches"] += got["kind"] == cls["kind"]
        stats["class visibility matches"] += names_only or got["vis"] == cls["vis"]
        want, have = strip(cls["members"]), strip(got["members"])
        for kind in ("A", "O"):
            w = collections.Counter({k: v for k, v in want.items() if k[0] == kind})
            h = collections.Counter({k: v for k, v in have.items() if k[0] == kind})
            label = "attributes" if kind == "A" else "operations"
            stats[label + " expected"] += sum(w.values())
            stats[label + " found"] += sum((w & h).values())
            stats[label + " extra"] += sum((h - w).values())
            for k in (w - h):
                # A second operation of a name and parameter count the
                # importer has: javac's bridge method for a covariant return.
                bridge = " bridge" if h[k] > 0 else ""
                missing_examples.append("%s %s%s" % (name, k, bridge))
            for k in (h - w):
                extra_examples.append("%s %s" % (name, k))
    print("== " + title)
    for k in sorted(stats):
        print("  %-28s %d" % (k, stats[k]))
    def category(example):
        name = re.search(r"\('[AO]', '([^']*)'", example).group(1)
        cls = example.split()[0].rsplit(".", 1)[-1]
        if re.match(r"(lambda|access|this|val)\$", name) or "$" in name.split("$", 1)[-1] and name.startswith("lambda"):
            return "synthetic (lambda$, access$, this$, val$)"
        if name == cls:
            return "constructor (default, or javac's extra outer/enum parameters)"
        if example.endswith(" bridge"):
            return "bridge method (covariant return type)"
        if name in ("values", "valueOf"):
            return "enum values/valueOf"
        return "other"
    for label, examples in (("missing", missing_examples), ("extra", extra_examples)):
        if examples:
            by = collections.Counter(category(e) for e in examples)
            for k, v in sorted(by.items()):
                print("  %s by kind: %-60s %d" % (label, k, v))
            examples = [e for e in examples if category(e) == "other"] or examples
            print("  %s, first %d of %d:" % (label, min(8, len(examples)), len(examples)))
            for e in examples[:int(os.environ.get("QUILL_EXAMPLES", "8"))]:
                print("    " + e)
    return stats


def main():
    dump, mode = sys.argv[1], sys.argv[2]
    failed = False
    if mode == "jar":
        for jar in sys.argv[3:]:
            found, log = run_dump(dump, [jar])
            print("\n".join("  importer: " + l for l in log))
            failed |= any(": " in l for l in log[:-1])
            with zipfile.ZipFile(jar) as z:
                names = [n[:-6].replace("/", ".") for n in z.namelist()
                         if n.endswith(".class") and not n.startswith("META-INF/")
                         and n != "module-info.class"]
            expected = javap(names, jar)
            report(os.path.basename(jar), found, expected)
    else:
        folder, classpath = sys.argv[3], sys.argv[4]
        files = sorted(os.path.join(d, f) for d, _, fs in os.walk(folder) for f in fs
                       if f.endswith(".java"))
        found, log = run_dump(dump, files)
        print("\n".join("  importer: " + l for l in log[-5:]))
        # Member classes are named Outer.Inner by the source importer.
        packages = {}
        for f in files:
            with open(f, encoding="utf-8", errors="replace") as text:
                m = re.search(r"^\s*package\s+([\w.]+)\s*;", text.read(), re.M)
            packages[m.group(1) if m else "Default"] = True
        # Binary name: package + "." + simple name with "." made "$".
        to_binary = {}
        for name in found:
            for package in packages:
                if name.startswith(package + "."):
                    to_binary[name] = package + "." + name[len(package) + 1:].replace(".", "$")
        names = sorted(set(to_binary.values()))
        expected = javap(names, None if classpath == "-" else classpath)
        found_binary = {}
        for n, c in found.items():
            if n not in to_binary:
                continue
            binary = to_binary[n]
            simple = n.rsplit(".", 1)[-1]
            # Constructors of member classes are named by their simple name.
            c["members"] = collections.Counter(
                {((k[0], binary.rsplit(".", 1)[-1]) + k[2:] if k[0] == "O" and k[1] == simple
                  else k): v for k, v in c["members"].items()})
            found_binary[binary] = c
        report("sources of " + folder + " (names and parameter counts)",
               found_binary, expected, names_only=True)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
