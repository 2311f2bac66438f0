#!/usr/bin/env bash
# The library function (cmake/folder_library.cmake) on small projects of its
# own: a library sees the folders it names and, through them, what they see; a
# module's folder only by those that name it; a folder dropped from SEES loses
# its link on the next configure and the sources stay; a library that names
# one not declared above it stops the configure.
#   check_layer_graph.sh SOURCE_DIR CMAKE CXX_COMPILER
set -euo pipefail
src="$1"
cmake="$2"
cxx="$3"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
passed=0
failed=0

# A project of one library per call, each folder with one source.
write_project() {
  local dir="$1"
  shift
  mkdir -p "$dir"
  {
    echo 'cmake_minimum_required(VERSION 3.25)'
    echo 'project(LayerFixture LANGUAGES CXX)'
    echo 'add_library(cm_warnings INTERFACE)'
    echo "include($src/cmake/folder_library.cmake)"
    printf '%s\n' "$@"
  } >"$dir/CMakeLists.txt"
  local call folder
  for call in "$@"; do
    folder="$(sed -E 's/^[^(]*\([^ ]+ ([^ )]+).*/\1/' <<<"$call")"
    mkdir -p "$dir/$folder"
    echo "void in_$folder() {}" >"$dir/$folder/$folder.cpp"
  done
}
configure() {
  "$cmake" -S "$1" -B "$1/build" -DCMAKE_CXX_COMPILER="$cxx" >"$1/configure.log" 2>&1
}
# "folder: seen..." with the seen folders sorted, one a line, sorted.
normalised() {
  while IFS= read -r line; do
    [ -z "$line" ] && continue
    echo "${line%%:*}: $(tr ' ' '\n' <<<"${line#*:}" | sed '/^$/d' | sort | tr '\n' ' ' | sed 's/ $//')"
  done <"$1" | sort
}
links_of() {
  (cd "$1" && ls -1 | sort | tr '\n' ' ' | sed 's/ $//')
}
verdict() {
  if [ "$2" = "$3" ]; then
    passed=$((passed + 1))
    echo "PASS $1"
  else
    failed=$((failed + 1))
    echo "FAIL $1"
    echo "  want: $3"
    echo "  got:  $2"
  fi
}

graph=(
  'cm_folder_library(t_base base)'
  'cm_folder_library(t_left left SEES base)'
  'cm_folder_library(t_right right SEES base)'
  'cm_folder_library(t_mod mod MODULE)'
  'cm_folder_library(t_mid mid SEES left right mod)'
  'cm_folder_library(t_top top SEES mid)'
)
p="$tmp/graph"
write_project "$p" "${graph[@]}"
if configure "$p"; then
  verdict "graph file" "$(normalised "$p/build/layers.txt" | tr '\n' ';')" \
    "base: base;left: base left;mid: base left mid mod right;mod: mod;right: base right;top: base left mid right top;"
  verdict "include folder of the top" "$(links_of "$p/build/folders/t_top")" "base left mid right top"
  verdict "include folder beside a module" "$(links_of "$p/build/folders/t_mid")" \
    "base left mid mod right"

  # The top now uses only the right-hand side.
  graph[5]='cm_folder_library(t_top top SEES right)'
  write_project "$p" "${graph[@]}"
  if configure "$p"; then
    verdict "dropped arrow, include folder" "$(links_of "$p/build/folders/t_top")" "base right top"
    verdict "dropped arrow, graph file" "$(normalised "$p/build/layers.txt" | grep '^top:')" \
      "top: base right top"
    # The links removed pointed into these folders.
    verdict "dropped arrow, sources kept" "$(ls "$p/left" "$p/mid" | tr '\n' ' ')" \
      "$p/left: left.cpp  $p/mid: mid.cpp "
  else
    verdict "dropped arrow, configure" "failed: $(tail -5 "$p/configure.log")" "configured"
  fi
else
  verdict "graph, configure" "failed: $(tail -5 "$p/configure.log")" "configured"
fi

p="$tmp/order"
write_project "$p" 'cm_folder_library(t_upper upper SEES lower)' 'cm_folder_library(t_lower lower)'
if configure "$p"; then
  verdict "used before it is declared" "configured" "configure stops"
else
  verdict "used before it is declared" \
    "$(grep -o 't_upper sees lower, which is not declared above it' "$p/configure.log" | head -1)" \
    "t_upper sees lower, which is not declared above it"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
