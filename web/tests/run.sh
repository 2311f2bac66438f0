#!/usr/bin/env bash
# The page checks: builds the site into SITE_DIR and runs every check in
# Debian's chromium against it, with the native reference program given.
#   web/tests/run.sh SITE_DIR REFERENCE_PROGRAM
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
site="$1"
reference="$2"
if [ ! -d "$root/node_modules/playwright-core" ]; then
  echo "playwright-core is not installed: run 'npm ci' in $root (./test does)" >&2
  exit 1
fi
"$root/web/build.sh" "$site"
export CM_WEB_SITE="$site" CM_WEB_REFERENCE="$reference"
cd "$root"
# One file at a time: each starts its own browser, and the checks that wait
# for the typing pause keep their timing on a loaded machine.
status=0
for f in web/tests/*.test.mjs; do
  node --test "$f" || status=1
done
exit $status
