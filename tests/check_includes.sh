#!/usr/bin/env bash
# Every quoted include in a folder names a file of a folder it may use, as the
# build's own graph says: the layers file CMake writes from its library calls,
# one "folder: folders it may use" a line. Prints each include that points up
# or sideways and fails when there is one.
#   check_includes.sh SOURCE_DIR LAYERS_FILE
set -euo pipefail
root="$1"
layers="$2"
declare -A may=()
while IFS= read -r entry; do
  [ -z "$entry" ] && continue
  folder="${entry%%:*}"
  may[$folder]="${entry#*:}"
done <"$layers"
[ "${#may[@]}" -gt 0 ] || { echo "no layers in $layers"; exit 1; }
bad=0
checked=0
# No process substitution: a minimal system may lack /dev/fd.
found="$(mktemp)"
trap 'rm -f "$found"' EXIT
for folder in "${!may[@]}"; do
  [ -d "$root/$folder" ] || { echo "$layers: no folder $folder"; bad=1; continue; }
  (cd "$root" && grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$folder"/*.h "$folder"/*.cpp 2>/dev/null || true) >"$found"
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
