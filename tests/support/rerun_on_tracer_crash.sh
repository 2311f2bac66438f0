#!/usr/bin/env bash
# Runs one test of the sanitizer build. At exit LeakSanitizer stops every
# thread with ptrace to scan its stack; now and then its tracer itself dies
# ("Tracer caught signal 11") while threads of the GUI libraries are ending,
# and a test whose every case passed fails with "LeakSanitizer has encountered
# a fatal error". That failure, and no other, is run again: a reported
# leak, a failed case or any other error fails as it stands. A QtTest suite
# says its cases passed in its totals line; a check of another kind says so in
# a line "== all checks passed …" before the program it runs exits.
set -uo pipefail
log="$(mktemp)"
trap 'rm -f "$log"' EXIT

"$@" >"$log" 2>&1
status=$?
cat "$log"
# Twice at most: on a loaded machine the tracer has been seen to die two runs
# in a row.
for again in 1 2; do
    if [[ $status -ne 0 ]] &&
        grep -q "LeakSanitizer has encountered a fatal error" "$log" &&
        ! grep -q "ERROR: LeakSanitizer: detected memory leaks" "$log" &&
        grep -Eq "^(Totals: [0-9]+ passed, 0 failed|== all checks passed)" "$log"; then
        echo "== LeakSanitizer's tracer died after every case passed; running once more ($again)"
        "$@" >"$log" 2>&1
        status=$?
        cat "$log"
    else
        break
    fi
done
exit "$status"
