#!/bin/csh -f
# cleantmp: remove old files from scratch directories, report the space
# freed per directory and stop early when a directory cannot be read.
# Sample script for the flowchart view.

set days = 7
set dryrun = 0
set chatty = 0
set dirs = ()
set removed = 0
set errors = 0

while ($#argv > 0)
    switch ("$argv[1]")
    case -n:
        set dryrun = 1
        breaksw
    case -v:
        set chatty = 1
        breaksw
    case -d:
        shift
        if ($#argv == 0) then
            echo "cleantmp: -d needs a number of days"
            exit 2
        endif
        set days = $argv[1]
        breaksw
    case -*:
        echo "usage: cleantmp [-n] [-v] [-d days] dir ..."
        exit 2
    default:
        set dirs = ($dirs $argv[1])
        breaksw
    endsw
    shift
end

if ($#dirs == 0) set dirs = (/tmp /var/tmp)

foreach dir ($dirs)
    if (! -d $dir) then
        echo "cleantmp: no directory $dir"
        @ errors++
        continue
    else if (! -r $dir) then
        echo "cleantmp: cannot read $dir"
        @ errors++
        goto summary
    endif

    set before = `du -sk $dir | awk '{print $1}'`
    set files = `find $dir -xdev -type f -mtime +$days -print`
    foreach f ($files)
        if ($chatty) echo "old: $f"
        if ($dryrun) then
            continue
        endif
        rm -f $f && @ removed++ || @ errors++
    end

    set after = `du -sk $dir | awk '{print $1}'`
    @ freed = $before - $after
    if ($freed > 1024) then
        @ mb = $freed / 1024
        echo "${dir}: freed $mb MB"
    else
        echo "${dir}: freed $freed kB"
    endif
end

set tries = 0
while ($tries < 3)
    sync
    @ tries++
    if ($tries >= 1) break
end

summary:
echo "removed $removed files, $errors errors"
if ($errors > 0) then
    exit 1
endif
exit 0
