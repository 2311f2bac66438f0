#!/bin/sh
# Runs the native and the WebAssembly build of the differential program on
# one section and compares what they print, line by line.
# Usage: differential.sh NATIVE_PROGRAM WASM_PROGRAM.js SECTION OUT_DIR
set -eu
native=$1
wasm=$2
section=$3
out=$4
here=$(dirname "$0")
mkdir -p "$out"
"$native" "$section" >"$out/$section.native"
sh "$here/run_node.sh" "$wasm" "$section" >"$out/$section.wasm"
lines=$(wc -l <"$out/$section.native")
if [ "$lines" -eq 0 ]; then
    echo "$section: the native program printed nothing"
    exit 1
fi
if cmp -s "$out/$section.native" "$out/$section.wasm"; then
    echo "$section: $lines lines, the two builds agree on every one"
    exit 0
fi
differ=$(diff "$out/$section.native" "$out/$section.wasm" | grep -c '^<' || true)
echo "$section: $differ of $lines lines differ; the first ones:"
diff "$out/$section.native" "$out/$section.wasm" | head -20
exit 1
