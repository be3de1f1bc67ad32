#!/usr/bin/env python3
"""The table of scripts/bench.sh, and the comparison of two of its CSV files.

  bench_report.py table RESULTS COUNT TIMEOUT [--csv FILE]
  bench_report.py compare OLD.csv NEW.csv

RESULTS holds, for benchmark number i, the files i.id (program and name),
i.status (exit status), i.json (Google Benchmark's output), i.rss (peak
resident size in KB from /usr/bin/time) and i.log.
"""
import csv
import json
import math
import os
import sys

COLUMNS = ["benchmark", "input", "time_ms", "throughput", "peak_MB", "iterations",
           "bytes_per_second", "items_per_second", "status"]
TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def human_bytes(n):
    for unit in ["B", "KB", "MB", "GB"]:
        if n < 1024 or unit == "GB":
            return f"{n:.0f} {unit}" if unit == "B" else f"{n:.1f} {unit}"
        n /= 1024.0
    return f"{n:.1f} GB"


def human_count(n):
    for unit, size in [("G", 1e9), ("M", 1e6), ("k", 1e3)]:
        if n >= size:
            return f"{n / size:.1f}{unit}"
    return f"{n:.0f}"


def peak_mb(path):
    # The last line is the %M figure; a stopped process writes a note before it.
    try:
        with open(path) as f:
            lines = [line.strip() for line in f if line.strip()]
        return int(lines[-1]) / 1024.0 if lines else None
    except (OSError, ValueError):
        return None


def rows_of(results, count, timeout):
    rows = []
    for i in range(1, count + 1):
        base = os.path.join(results, str(i))
        with open(base + ".id") as f:
            program, name = f.read().rstrip("\n").split("\t", 1)
        label = f"{program.removeprefix('bench_')}/{name}"
        try:
            with open(base + ".status") as f:
                status = int(f.read().strip() or 1)
        except OSError:
            status = 1
        row = {c: "" for c in COLUMNS}
        row["benchmark"] = label
        peak = peak_mb(base + ".rss")
        if peak is not None:
            row["peak_MB"] = f"{peak:.1f}"
        runs = []
        if os.path.exists(base + ".json"):
            try:
                with open(base + ".json") as f:
                    runs = [b for b in json.load(f).get("benchmarks", [])
                            if b.get("run_type", "iteration") == "iteration"]
            except (OSError, ValueError):
                runs = []
        if status == 124 or status == 137:
            row["status"] = f"stopped after {timeout} s"
        elif status != 0:
            row["status"] = f"failed (exit {status})"
        elif not runs:
            row["status"] = "no result"
        else:
            run = runs[0]
            if run.get("error_occurred"):
                row["status"] = "error: " + run.get("error_message", "")
            else:
                row["status"] = "ok"
            scale = TO_MS.get(run.get("time_unit", "ns"), 1e-6)
            real_ms = run.get("real_time", 0.0) * scale
            cpu_s = run.get("cpu_time", 0.0) * scale / 1e3
            row["time_ms"] = f"{real_ms:.3f}"
            row["iterations"] = str(run.get("iterations", ""))
            bps = run.get("bytes_per_second")
            ips = run.get("items_per_second")
            # Google Benchmark divides the processed amount by the CPU time; the
            # table's throughput is per wall-clock second, like its time.
            real_s = real_ms / 1e3
            if bps:
                row["bytes_per_second"] = f"{bps:.0f}"
                row["input"] = human_bytes(bps * cpu_s)
                if real_s > 0:
                    row["throughput"] = f"{bps * cpu_s / real_s / 1048576:.1f} MB/s"
            if ips:
                row["items_per_second"] = f"{ips:.0f}"
                if not bps:
                    row["input"] = human_count(ips * cpu_s) + " items"
                    if real_s > 0:
                        row["throughput"] = human_count(ips * cpu_s / real_s) + " items/s"
            if not row["input"] and run.get("label"):
                row["input"] = run["label"]
            if not row["input"]:
                # The benchmark's arguments say how large its input is.
                args = name.split("/")[1:]
                args = [a for a in args if ":" not in a]
                row["input"] = "/".join(args) if args else "fixed"
            if not row["throughput"] and real_ms > 0:
                row["throughput"] = f"{1e3 / real_ms:.3g} runs/s"
        rows.append(row)
    return rows


def print_table(rows, columns, titles):
    widths = [max(len(t), *(len(str(r[c])) for r in rows)) for c, t in zip(columns, titles)]
    right = {"time_ms", "peak_MB", "ratio_time", "ratio_peak", "old_ms", "new_ms",
             "old_MB", "new_MB"}

    def line(values):
        cells = []
        for c, v, w in zip(columns, values, widths):
            cells.append(str(v).rjust(w) if c in right else str(v).ljust(w))
        return "  ".join(cells).rstrip()

    print(line(titles))
    print("  ".join("-" * w for w in widths))
    for r in rows:
        print(line([r[c] for c in columns]))


def table(args):
    results, count, timeout = args[0], int(args[1]), args[2]
    out = args[args.index("--csv") + 1] if "--csv" in args else None
    rows = rows_of(results, count, timeout)
    shown = ["benchmark", "input", "time_ms", "throughput", "peak_MB", "status"]
    print_table(rows, shown, ["benchmark", "input size", "time (ms)", "throughput",
                              "peak (MB)", "status"])
    if out:
        with open(out, "w", newline="") as f:
            writer = csv.DictWriter(f, fieldnames=COLUMNS)
            writer.writeheader()
            writer.writerows(rows)
        print(f"CSV: {out}")
    return 0 if all(r["status"] == "ok" for r in rows) else 1


def read_csv(path):
    with open(path, newline="") as f:
        return {r["benchmark"]: r for r in csv.DictReader(f)}


def ratio(new, old):
    try:
        a, b = float(new), float(old)
    except (TypeError, ValueError):
        return ""
    if b == 0 or math.isnan(a) or math.isnan(b):
        return ""
    return f"{a / b:.2f}x"


def compare(args):
    old, new = read_csv(args[0]), read_csv(args[1])
    names = list(old) + [n for n in new if n not in old]
    rows = []
    for n in names:
        o, w = old.get(n, {}), new.get(n, {})
        rows.append({
            "benchmark": n,
            "old_ms": o.get("time_ms", "") or "-",
            "new_ms": w.get("time_ms", "") or "-",
            "ratio_time": ratio(w.get("time_ms"), o.get("time_ms")) or "-",
            "old_MB": o.get("peak_MB", "") or "-",
            "new_MB": w.get("peak_MB", "") or "-",
            "ratio_peak": ratio(w.get("peak_MB"), o.get("peak_MB")) or "-",
            "note": "only old" if not w else "only new" if not o else
                    "" if w.get("status") == "ok" else w.get("status", ""),
        })
    columns = ["benchmark", "old_ms", "new_ms", "ratio_time", "old_MB", "new_MB",
               "ratio_peak", "note"]
    print_table(rows, columns, ["benchmark", "old (ms)", "new (ms)", "new/old",
                                "old peak (MB)", "new peak (MB)", "new/old", ""])
    print("new/old below 1.00x: the new run is faster or smaller.")
    return 0


def main():
    if len(sys.argv) >= 5 and sys.argv[1] == "table":
        return table(sys.argv[2:])
    if len(sys.argv) == 4 and sys.argv[1] == "compare":
        return compare(sys.argv[2:])
    print(__doc__.strip(), file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
