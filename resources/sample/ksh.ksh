#!/bin/ksh
# diskwatch: check the fill level of file systems, warn above a threshold and
# keep a small history of the readings.  Sample script for the flowchart view.

typeset -i WARN=80
typeset -i CRIT=95
typeset -i INTERVAL=0
typeset HISTORY=${HISTORY:-/tmp/diskwatch.hist}
typeset -i warnings=0 criticals=0 checked=0
typeset -A last

function log_line {
    typeset level=$1
    shift
    print -r -- "$(date '+%Y-%m-%d %H:%M:%S') $level $*" >> "$HISTORY"
}

function level_of {
    typeset -i used=$1
    if (( used >= CRIT )); then
        print CRIT
    elif (( used >= WARN )); then
        print WARN
    else
        print OK
    fi
}

function load_history {
    [[ -r $HISTORY ]] || return 1
    while read -r day time level mount used; do
        [[ $level == OK ]] && continue
        last[$mount]=$used
    done < "$HISTORY"
    return 0
}

while getopts "w:c:i:" opt; do
    case $opt in
        w) WARN=$OPTARG ;;
        c) CRIT=$OPTARG ;;
        i) INTERVAL=$OPTARG ;;
        *) print -u2 "usage: ${0##*/} [-w pct] [-c pct] [-i seconds]"
           exit 2 ;;
    esac
done
shift $((OPTIND - 1))

if (( WARN >= CRIT )); then
    print -u2 "warning level must be below the critical level"
    exit 2
fi

load_history || print "no history yet"

while true; do
    df -P | tail -n +2 | while read -r fs blocks used avail capacity mount; do
        pct=${capacity%\%}
        [[ $pct == +([0-9]) ]] || continue
        checked=checked+1
        state=$(level_of "$pct")
        case $state in
            CRIT)
                criticals=criticals+1
                log_line CRIT "$mount" "$pct"
                print -u2 "CRITICAL: $mount is $pct% full"
                ;;
            WARN)
                warnings=warnings+1
                typeset -i before=${last[$mount]:-0}
                if (( before < pct )); then
                    log_line WARN "$mount" "$pct"
                    print "warning: $mount grew to $pct%"
                fi
                ;;
            *)
                [[ -n ${last[$mount]:-} ]] && log_line OK "$mount" "$pct"
                ;;
        esac
        last[$mount]=$pct
    done

    if (( INTERVAL == 0 )); then
        break
    fi
    sleep "$INTERVAL"
done

select answer in report quit; do
    if [[ $answer == report ]]; then
        tail -n 20 "$HISTORY"
    fi
    break
done < /dev/null

(( criticals > 0 )) && exit 2
(( warnings > 0 )) && exit 1
exit 0
