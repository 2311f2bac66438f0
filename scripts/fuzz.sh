#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz and runs each one from a scratch
# copy of its seed corpus, so the corpus in the repository stays small.
#
#   scripts/fuzz.sh                      10^7 inputs per target
#   scripts/fuzz.sh --runs N             N inputs per target
#   scripts/fuzz.sh --seconds S          S seconds per target
#   scripts/fuzz.sh --target parse_number ...   one target only
#   scripts/fuzz.sh ... -- FLAGS         further libFuzzer flags
#
# Exits non-zero on any crash, sanitizer report, timeout or failed check; the
# input that caused it is kept in build-fuzz/artifacts/<target>/ and can be
# replayed with build-fuzz/fuzz_<target> FILE.
set -euo pipefail
source "$(dirname "$0")/common.sh"

usage() {
  sed -n '6,10p' "$0" | sed 's/^# *//' >&2
  exit 2
}

limit=(-runs=10000000)
targets=(parse_number masked_cells variant_file formula)
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) [ $# -ge 2 ] || usage; limit=("-runs=$2"); shift 2 ;;
    --seconds) [ $# -ge 2 ] || usage; limit=("-max_total_time=$2"); shift 2 ;;
    --target) [ $# -ge 2 ] || usage; targets=("$2"); shift 2 ;;
    --) shift; extra=("$@"); break ;;
    *) usage ;;
  esac
done

cm_install_missing clang libclang-rt-14-dev cmake make qt6-base-dev

build="$CM_ROOT/build-fuzz"
cmake -S "$CM_ROOT/tests/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCM_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "$(nproc)"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# Long texts come from the splice in the input format, so raw inputs stay
# short; a two-cell box needs no long scripts; a whole variant file with room
# for long texts and deep nesting fits in 4 KiB.
declare -A max_len=([parse_number]=512 [masked_cells]=64 [variant_file]=4096 [formula]=512)
declare -A pids=()
# The targets run side by side, each on one core.
for t in "${targets[@]}"; do
  [ -d "$CM_ROOT/tests/fuzz/corpus/$t" ] || { echo "no fuzz target $t" >&2; exit 2; }
  cp -r "$CM_ROOT/tests/fuzz/corpus/$t" "$scratch/$t"
  artifacts="$build/artifacts/$t"
  mkdir -p "$artifacts"
  flags=("${limit[@]}" "-max_len=${max_len[$t]}" -timeout=30 -print_final_stats=1
         "-artifact_prefix=$artifacts/")
  dict="$CM_ROOT/tests/fuzz/$t.dict"
  [ -f "$dict" ] && flags+=("-dict=$dict")
  echo "fuzz_$t ${flags[*]} ${extra[*]} <scratch copy of tests/fuzz/corpus/$t>"
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz_$t" "${flags[@]}" "${extra[@]}" "$scratch/$t" >"$build/fuzz_$t.log" 2>&1 &
  pids[$t]=$!
done

status=0
for t in "${targets[@]}"; do
  rc=0
  wait "${pids[$t]}" || rc=$?
  log="$build/fuzz_$t.log"
  echo "== fuzz_$t (log: $log)"
  grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)|^Done [0-9]+ runs|^stat::' "$log" || true
  if [ "$rc" -eq 0 ]; then
    echo "crashes: 0"
  else
    status=1
    echo "FAILED (exit $rc)"
    grep -E 'check failed|ERROR: |runtime error|Test unit written' -A3 "$log" | head -40
  fi
done
exit "$status"
