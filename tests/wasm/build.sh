#!/bin/sh
# Builds the model's plain test runner and the differential program for
# WebAssembly with em++, from the sources as they are: no Qt, the model only.
# Usage: build.sh SOURCE_DIR OUT_DIR
set -eu
src=$1
out=$2
mkdir -p "$out"
# The programs are CommonJS scripts; the nearest package.json decides that for
# node, and the project's own says its scripts are modules.
printf '{"type": "commonjs"}\n' >"$out/package.json"
# Debian's emscripten runs node scripts of its own that need its modules.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
set -- -std=c++20 -O2 -fwasm-exceptions -sALLOW_MEMORY_GROWTH=1 -I"$src"
em++ "$@" "$src"/tests/wasm/model_tables.cpp "$src"/model/*.cpp -o "$out/model_tables.js"
em++ "$@" "$src"/tests/wasm/differential.cpp "$src"/model/*.cpp -o "$out/differential.js"
# The variant and link readers as the page runs them, fuzzed under node.
em++ "$@" "$src"/tests/wasm/fuzz_variants.cpp "$src"/model/*.cpp "$src"/web/src/variant_link.cpp \
  -o "$out/fuzz_variants.js"
