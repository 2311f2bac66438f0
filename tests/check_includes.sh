#!/usr/bin/env bash
# Every quoted include in a folder names a file of a folder it may use:
#   app -> study -> window -> {render, core}; core -> input -> model
# Prints each include that points up or sideways and fails when there is one.
set -euo pipefail
root="$1"
declare -A may=(
  [model]="model"
  [input]="input model"
  [render]="render model"
  [core]="core input model"
  [window]="window core render input model"
  [video]="video"
  [study]="study window core render input model video"
  [app]="app study window core render input model"
)
bad=0
checked=0
# No process substitution: a minimal system may lack /dev/fd.
found="$(mktemp)"
trap 'rm -f "$found"' EXIT
for folder in "${!may[@]}"; do
  (cd "$root" && grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$folder"/*.h "$folder"/*.cpp || true) >"$found"
  while IFS= read -r line; do
    [ -z "$line" ] && continue
    file="${line%%:*}"
    target="$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"$line")"
    checked=$((checked + 1))
    used="${target%%/*}"
    if [ "$used" = "$target" ]; then
      echo "$file: include without a folder: $target"
      bad=1
      continue
    fi
    if [[ " ${may[$folder]} " != *" $used "* ]]; then
      echo "$file: $folder may not include $target"
      bad=1
    fi
    if [ ! -f "$root/$target" ]; then
      echo "$file: no such file: $target"
      bad=1
    fi
  done <"$found"
done
[ "$checked" -gt 0 ] || { echo "no includes found under $root"; exit 1; }
echo "$checked includes checked"
exit "$bad"
