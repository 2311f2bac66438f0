#!/bin/sh
# Runs an emscripten program under node. Newer node fetches by itself, which
# emscripten's output mistakes for a browser: turned off where node knows the
# switch.
# Usage: run_node.sh PROGRAM.js [ARG...]
set -eu
if node --no-experimental-fetch -e 0 >/dev/null 2>&1; then
    exec node --no-experimental-fetch "$@"
fi
exec node "$@"
