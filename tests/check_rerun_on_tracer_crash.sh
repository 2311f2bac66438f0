#!/usr/bin/env bash
# check_rerun_on_tracer_crash.sh SCRIPT
# The sanitizer build's launcher against stub tests: it runs again only a
# test whose every case or check passed and which LeakSanitizer's tracer then
# brought down, and lets every other failure stand.
set -uo pipefail
script=$1
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0

# stub NAME FAILURES OUTPUT...: a test that prints OUTPUT and exits 1 for its
# first FAILURES runs, 0 after; it counts its runs in $work/NAME.
stub() {
    local name=$1 failures=$2
    shift 2
    {
        echo '#!/usr/bin/env bash'
        echo "n=\$(( \$(cat '$work/$name' 2>/dev/null || echo 0) + 1 )); echo \$n > '$work/$name'"
        printf 'printf "%%s\\n" %q\n' "$@"
        echo "[[ \$n -le $failures ]] && exit 1; exit 0"
    } >"$work/$name.sh"
    chmod +x "$work/$name.sh"
}

# expect NAME STATUS RUNS: the launcher's exit status and how often it ran the stub.
expect() {
    local name=$1 status=$2 runs=$3
    "$script" "$work/$name.sh" >"$work/$name.out" 2>&1
    local got=$? ran
    ran=$(cat "$work/$name")
    if [[ $got -ne $status || $ran -ne $runs ]]; then
        echo "FAIL: $name: exit $got after $ran run(s), expected exit $status after $runs"
        failed=1
    else
        echo "ok: $name: exit $got after $ran run(s)"
    fi
}

crash="LeakSanitizer has encountered a fatal error"
stub suite-once 1 "Totals: 12 passed, 0 failed, 0 skipped" "$crash"
expect suite-once 0 2
stub check-once 1 "== all checks passed before the program's exit" "$crash" "FAIL: the program exited 1"
expect check-once 0 2
stub always 9 "Totals: 3 passed, 0 failed" "$crash"
expect always 1 3
stub leak 9 "Totals: 3 passed, 0 failed" "ERROR: LeakSanitizer: detected memory leaks" "$crash"
expect leak 1 1
stub failed-case 9 "Totals: 3 passed, 1 failed" "$crash"
expect failed-case 1 1
stub failed-check 9 "FAIL: a cell reads 0" "FAIL: the program exited 1" "$crash"
expect failed-check 1 1
stub other-error 9 "Totals: 3 passed, 0 failed" "Segmentation fault"
expect other-error 1 1
stub passes 0 "Totals: 3 passed, 0 failed"
expect passes 0 1
exit $failed
