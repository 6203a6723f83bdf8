#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Kills the updater at random moments while it installs a release, recovers the folder with
# "vorlix-updater --recover", and reports how each trial ended: the whole old release, the whole
# new one, or a mix; and whether anything was left over (staging, backups, temporary files).
# A second round kills it right after a random step of its journal (the updater's test hook
# VORLIX_UPDATER_KILL_AFTER_STEP), since the switch itself takes a few milliseconds of a run
# and random moments seldom fall into it.
#
#   scripts/updater-kill-trials.sh [BUILD_DIR] [TRIALS] [MEGABYTES]
#
# The release is three data files of MEGABYTES each and a program, as the updater receives them
# from the program's handoff. Not a timed test: it measures what recovery leaves behind.
set -eu

build=${1:-build}
trials=${2:-20}
megabytes=${3:-40}
updater=$(cd "$build" && pwd)/vorlix-updater
[ -x "$updater" ] || { echo "no updater at $updater (build the target vorlix-updater)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
names="data1.dat data2.dat data3.dat vorlix-pro"

# One old and one new copy of each file, made once and copied for every trial.
mkdir -p "$work/old" "$work/new"
for name in data1 data2 data3; do
    head -c $((megabytes * 1024 * 1024)) /dev/urandom > "$work/old/$name.dat"
    head -c $((megabytes * 1024 * 1024)) /dev/urandom > "$work/new/$name.dat"
done
printf '#!/bin/sh\necho old\n' > "$work/old/vorlix-pro"
printf '#!/bin/sh\necho new\n' > "$work/new/vorlix-pro"
chmod 0644 "$work"/old/*.dat
chmod 0755 "$work/old/vorlix-pro"

prepare() {
    rm -rf "$work/app" "$work/tmp"
    mkdir -p "$work/app" "$work/tmp"
    cp -p "$work"/old/* "$work/app/"
    cp "$work"/new/* "$work/tmp/"
    chmod 0600 "$work"/tmp/*
}

run_updater() {
    (cd "$work/app" && HOME="$work" exec "$updater" 0 X null " " "$work/tmp/" $names) >/dev/null 2>&1
}

# Which release the folder holds: old, new or mix; "+leftovers" when anything else is there.
classify() {
    olds=0
    news=0
    for name in $names; do
        if cmp -s "$work/app/$name" "$work/old/$name"; then
            olds=$((olds + 1))
        elif cmp -s "$work/app/$name" "$work/new/$name"; then
            news=$((news + 1))
        fi
    done
    count=$(echo $names | wc -w)
    if [ "$olds" -eq "$count" ]; then state=old; elif [ "$news" -eq "$count" ]; then state=new; else state=mix; fi
    extra=$(ls -A "$work/app" | grep -v -x -e data1.dat -e data2.dat -e data3.dat -e vorlix-pro || true)
    modes=$(stat -c '%a' "$work/app/data1.dat" "$work/app/vorlix-pro" 2>/dev/null | tr '\n' ' ')
    [ "$modes" = "644 755 " ] || state="$state+modes($modes)"
    [ -z "$extra" ] || state="$state+leftovers($(echo $extra | tr '\n' ' '))"
    echo "$state"
}

# An uninterrupted run, to know how long a switch takes.
prepare
start=$(date +%s%N)
run_updater
duration_ms=$((($(date +%s%N) - start) / 1000000))
echo "uninterrupted run: ${duration_ms} ms, $(classify)"

failures=0

# trial KIND NUMBER: one killed run, by time ("moment") or by journal step ("step").
trial() {
    prepare
    if [ "$1" = moment ]; then
        # A random moment within the run, past its first 500 ms of waiting.
        at=$((500 + $(od -An -N4 -tu4 /dev/urandom) % (duration_ms > 500 ? duration_ms - 500 : 1)))
        (cd "$work/app" && HOME="$work" exec "$updater" 0 X null " " "$work/tmp/" $names) >/dev/null 2>&1 &
        pid=$!
        sleep "$(printf '%d.%03d' $((at / 1000)) $((at % 1000)))"
        if kill -KILL "$pid" 2>/dev/null; then how="killed at $at ms"; else how="finished before $at ms"; fi
        wait "$pid" 2>/dev/null || true
    else
        at=$((1 + $(od -An -N4 -tu4 /dev/urandom) % steps))
        if ( (cd "$work/app" && HOME="$work" VORLIX_UPDATER_KILL_AFTER_STEP=$at "$updater" 0 X null " " \
            "$work/tmp/" $names; exit $?) >/dev/null 2>&1); then
            how="finished"
        else
            how="killed after step $at of $steps"
        fi
    fi
    before=$(classify)
    "$updater" --recover "$work/app" >/dev/null
    after=$(classify)
    echo "$1 trial $2: $how; before recovery: $before; after: $after"
    echo "$after" >> "$work/results-$1"
}

report() {
    old=$(grep -c -x old "$work/results-$1" || true)
    new=$(grep -c -x new "$work/results-$1" || true)
    other=$(grep -c -v -x -e old -e new "$work/results-$1" || true)
    echo "$1: $trials trials: $old all old, $new all new, $other mixed or with leftovers"
    failures=$((failures + other))
}

# The journal's steps for this release: each file staged, the journal, a backup and a placement
# per file, the commit mark, the clean-up.
count=$(echo $names | wc -w)
steps=$((count * 3 + 3))
for kind in moment step; do
    i=1
    while [ "$i" -le "$trials" ]; do
        trial "$kind" "$i"
        i=$((i + 1))
    done
done
report moment
report step
[ "$failures" -eq 0 ]
