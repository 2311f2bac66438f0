#!/usr/bin/env bash
# The include check on small trees of its own, one include each: an include
# down the graph or into its own folder passes; one that points up or sideways,
# names no folder or names no file fails with its message, in a header or a
# source; a folder of the graph that is not there fails.
#   check_includes_cases.sh CHECK_INCLUDES_SCRIPT
set -euo pipefail
check="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
printf 'low: low\nmid: mid low\nside: side low\nhigh: high mid low\n' >"$tmp/layers.txt"
passed=0
failed=0

# case NAME FILE INCLUDE EXIT MESSAGE: FILE (folder/name) holds the one include.
case_() {
  local name="$1" file="$2" include="$3" want="$4" message="$5"
  local root="$tmp/$name" folder
  for folder in low mid side high; do
    mkdir -p "$root/$folder"
    echo '#pragma once' >"$root/$folder/$folder.h"
  done
  printf '#pragma once\n#include "%s"\n' "$include" >"$root/$file"
  local out got=0
  out="$(bash "$check" "$root" "$tmp/layers.txt" 2>&1)" || got=$?
  if [ "$got" = "$want" ] && grep -qF -- "$message" <<<"$out"; then
    passed=$((passed + 1))
    echo "PASS $name"
  else
    failed=$((failed + 1))
    echo "FAIL $name: exit $got (want $want), output:"
    sed 's/^/  /' <<<"$out"
  fi
}

case_ "down one" mid/case.h low/low.h 0 "includes checked"
case_ "down two" high/case.h low/low.h 0 "includes checked"
case_ "own folder" side/case.h side/side.h 0 "includes checked"
case_ "up" mid/case.h high/high.h 1 "mid/case.h: mid may not include high/high.h"
case_ "up from a source" low/case.cpp mid/mid.h 1 "low/case.cpp: low may not include mid/mid.h"
case_ "sideways" side/case.h mid/mid.h 1 "side/case.h: side may not include mid/mid.h"
case_ "no folder" high/case.h high.h 1 "high/case.h: include without a folder: high.h"
case_ "no such file" high/case.h low/gone.h 1 "high/case.h: no such file: low/gone.h"

root="$tmp/missing folder"
mkdir -p "$root/low" "$root/mid" "$root/side"
printf '#include "low/low.h"\n' >"$root/mid/mid.h"
echo '#pragma once' >"$root/low/low.h"
got=0
out="$(bash "$check" "$root" "$tmp/layers.txt" 2>&1)" || got=$?
if [ "$got" = 1 ] && grep -qF "$tmp/layers.txt: no folder high" <<<"$out"; then
  passed=$((passed + 1))
  echo "PASS missing folder"
else
  failed=$((failed + 1))
  echo "FAIL missing folder: exit $got, output: $out"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
