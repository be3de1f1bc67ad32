#!/usr/bin/env bash
# rotate-logs: compress old log files, keep a fixed number of archives per log
# and report what was done.  Sample script for the flowchart view.

set -u
shopt -s nullglob

readonly PROGRAM=${0##*/}
KEEP=5
DRY_RUN=0
VERBOSE=0
LOG_DIRS=()
declare -A SEEN=()
rotated=0
skipped=0
failed=0

usage() {
    cat <<USAGE
Usage: $PROGRAM [-n] [-v] [-k COUNT] DIR...
  -n        show what would be done
  -v        tell about every file
  -k COUNT  archives to keep per log (default $KEEP)
USAGE
}

say() {
    [ "$VERBOSE" -eq 1 ] && printf '%s: %s\n' "$PROGRAM" "$*"
    return 0
}

die() {
    printf '%s: %s\n' "$PROGRAM" "$*" >&2
    exit 2
}

run() {
    if [ "$DRY_RUN" -eq 1 ]; then
        echo "would run: $*"
    else
        "$@"
    fi
}

# Parse the options.
while [ $# -gt 0 ]; do
    case "$1" in
        -n)
            DRY_RUN=1
            ;;
        -v)
            VERBOSE=1
            ;;
        -k)
            shift
            [ $# -gt 0 ] || die "-k needs a count"
            KEEP=$1
            ;;
        --help|-h)
            usage
            exit 0
            ;;
        --)
            shift
            break
            ;;
        -*)
            die "unknown option $1"
            ;;
        *)
            LOG_DIRS+=("$1")
            ;;
    esac
    shift
done

for dir in "$@"; do
    LOG_DIRS+=("$dir")
done

if [ ${#LOG_DIRS[@]} -eq 0 ]; then
    usage >&2
    exit 2
fi

case $KEEP in
    ''|*[!0-9]*) die "bad count: $KEEP" ;;
esac

for dir in "${LOG_DIRS[@]}"; do
    if [ ! -d "$dir" ]; then
        say "no such directory: $dir"
        skipped=$((skipped + 1))
        continue
    elif [ ! -w "$dir" ]; then
        say "cannot write to $dir"
        failed=$((failed + 1))
        continue
    fi

    for log in "$dir"/*.log; do
        [ -f "$log" ] || continue
        [ -n "${SEEN[$log]:-}" ] && continue
        SEEN[$log]=1

        size=$(wc -c < "$log")
        if [ "$size" -eq 0 ]; then
            say "empty, left alone: $log"
            skipped=$((skipped + 1))
            continue
        fi

        # shift the archives up by one: log.4.gz -> log.5.gz and so on
        n=$KEEP
        while [ "$n" -gt 1 ]; do
            prev=$((n - 1))
            if [ -e "$log.$prev.gz" ]; then
                run mv -f "$log.$prev.gz" "$log.$n.gz" || failed=$((failed + 1))
            fi
            n=$prev
        done

        if run gzip -c "$log" > "$log.1.gz.tmp"; then
            run mv -f "$log.1.gz.tmp" "$log.1.gz"
            run truncate -s 0 "$log"
            rotated=$((rotated + 1))
            say "rotated $log"
        else
            rm -f "$log.1.gz.tmp"
            failed=$((failed + 1))
            say "could not compress $log"
        fi
    done

    # remove archives beyond the limit
    for old in "$dir"/*.log.*.gz; do
        num=${old##*.log.}
        num=${num%.gz}
        until [ "$num" -le "$KEEP" ]; do
            run rm -f "$old"
            break
        done
    done
done

printf 'rotated %d, skipped %d, failed %d\n' "$rotated" "$skipped" "$failed"
[ "$failed" -eq 0 ] || exit 1
exit 0
