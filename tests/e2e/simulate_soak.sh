#!/usr/bin/env bash
# The simulator's soak: the bot plays 1000 levels (the 30 authored ones, then the replayed
# ones past the table) in one process. It passes when the run ends normally with no sanitizer
# report and the peak memory after level 1000 is within 5 % of the peak after level 100.
# Usage: simulate_soak.sh RINGFORGE WORKDIR
set -u
ringforge=$1
work=$2
rm -rf "$work" && mkdir -p "$work"
"$ringforge" --data-dir "$work" --seed 1 simulate --levels 1000 --policy casual --memory-at 100,1000 \
    >"$work/out.txt" 2>"$work/err.txt"
status=$?
tail -n 3 "$work/out.txt"
if [ $status -ne 0 ]; then
    echo "simulate exited with status $status"; tail -n 40 "$work/err.txt"; exit 1
fi
if grep -Eq 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$work/err.txt"; then
    echo "sanitizer report:"; head -n 60 "$work/err.txt"; exit 1
fi
peak() { sed -n "s/^memory after level $1: VmRSS [0-9]* kB, VmHWM \([0-9]*\) kB$/\1/p" "$work/out.txt"; }
at100=$(peak 100)
at1000=$(peak 1000)
if [ -z "$at100" ] || [ -z "$at1000" ]; then
    echo "no memory figures for levels 100 and 1000 (did the bot get stuck?)"; exit 1
fi
echo "peak memory: $at100 kB after level 100, $at1000 kB after level 1000"
# Within 5 %: 100 * |a - b| < 5 * a.
diff=$((at1000 > at100 ? at1000 - at100 : at100 - at1000))
if [ $((100 * diff)) -ge $((5 * at100)) ]; then
    echo "peak memory grew by more than 5 %"; exit 1
fi
