#!/usr/bin/env bash
# Builds the Release benchmarks and runs every benchmark of every program in
# bench/, each in a process of its own (so that its peak memory can be read),
# on Qt's offscreen platform with a temporary home folder; prints one table and
# writes it as CSV.
#
#   scripts/bench.sh [FILTER] [--csv FILE] [--min-time SECONDS] [--timeout SECONDS]
#   scripts/bench.sh --compare OLD.csv NEW.csv
#
# FILTER is an extended regular expression matched against "program/benchmark"
# (for example "flowchart" or "BM_Convert.*/10"). --min-time is Google
# Benchmark's minimum measuring time per benchmark (default 0.2 s; benchmarks
# that fix their own iterations keep them). A benchmark that runs longer than
# --timeout (default 300 s) is stopped and its row says so.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
report="$root/scripts/bench_report.py"

usage() {
  sed -n '7,8p' "$0" | sed 's/^# *//' >&2
  exit 2
}

if [ "${1:-}" = "--compare" ]; then
  [ $# -eq 3 ] || usage
  exec python3 "$report" compare "$2" "$3"
fi

filter=""
csv=""
min_time="0.2"
limit=300
while [ $# -gt 0 ]; do
  case "$1" in
    --csv) [ $# -ge 2 ] || usage; csv=$2; shift 2 ;;
    --min-time) [ $# -ge 2 ] || usage; min_time=$2; shift 2 ;;
    --timeout) [ $# -ge 2 ] || usage; limit=$2; shift 2 ;;
    -h|--help) usage ;;
    -*) echo "bench.sh: unknown option $1" >&2; usage ;;
    *) [ -z "$filter" ] || usage; filter=$1; shift ;;
  esac
done

started=$(date +%s)
"$root/scripts/deps.sh"

build="$root/build-bench"
echo "== Building the Release benchmarks in $build" >&2
log=$(mktemp)
if ! { cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILL_BENCH=ON &&
       cmake --build "$build" -j "$(nproc)" --target benchmarks; } >"$log" 2>&1; then
  cat "$log" >&2
  rm -f "$log"
  exit 1
fi
rm -f "$log"
built=$(date +%s)

# A home of their own: no settings, recent files or desktop entries of the user's.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/data" "$scratch/config" "$scratch/cache" "$scratch/runtime" \
         "$scratch/results" "$scratch/work"
chmod 700 "$scratch/runtime"
export HOME="$scratch/home" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" \
       XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/runtime" QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY

# One line per benchmark: program, name.
list="$scratch/list"
: >"$list"
for program in "$build"/bench/bench_*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  name=$(basename "$program")
  if ! names=$("$program" --benchmark_list_tests=true 2>/dev/null); then
    echo "bench.sh: $name cannot list its benchmarks" >&2
    printf '%s\t%s\n' "$name" "(list)" >>"$list"
    continue
  fi
  while IFS= read -r bm; do
    [ -n "$bm" ] || continue
    if [ -z "$filter" ] || printf '%s/%s\n' "$name" "$bm" | grep -Eq -- "$filter"; then
      printf '%s\t%s\n' "$name" "$bm" >>"$list"
    fi
  done <<<"$names"
done
count=$(wc -l <"$list")
[ "$count" -gt 0 ] || { echo "bench.sh: no benchmark matches '$filter'" >&2; exit 1; }
echo "== Running $count benchmarks (min time ${min_time} s each)" >&2

i=0
while IFS=$'\t' read -r name bm; do
  i=$((i + 1))
  out="$scratch/results/$i"
  printf '%s\t%s\n' "$name" "$bm" >"$out.id"
  echo "[$i/$count] $name $bm" >&2
  [ "$bm" != "(list)" ] || { echo 1 >"$out.status"; continue; }
  # The filter is a regular expression: the name is matched literally.
  pattern="^$(printf '%s' "$bm" | sed 's/[][\.*^$+?(){}|]/\\&/g')\$"
  status=0
  (cd "$scratch/work" &&
    timeout --kill-after=10 "$limit" /usr/bin/time -f '%M' -o "$out.rss" \
      "$build/bench/$name" --benchmark_filter="$pattern" --benchmark_min_time="$min_time" \
      --benchmark_out="$out.json" --benchmark_out_format=json \
      >"$out.log" 2>&1) || status=$?
  echo "$status" >"$out.status"
  [ "$status" -eq 0 ] || { echo "    exit $status:" >&2; tail -5 "$out.log" >&2; }
done <"$list"

finished=$(date +%s)
rc=0
python3 "$report" table "$scratch/results" "$count" "$limit" ${csv:+--csv "$csv"} || rc=$?
minutes() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }
echo "Build $(minutes $((built - started))), benchmarks $(minutes $((finished - built))), total $(minutes $((finished - started)))"
exit "$rc"
