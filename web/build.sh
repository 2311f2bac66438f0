#!/usr/bin/env bash
# Builds the browser edition into OUT (default build-web/site): the program's
# shared C++ (the core, model/, input/, render/'s frame, scene, camera and
# overlay) and
# the page's own C++ compiled to WebAssembly, the page's layout generated
# from the window's layout table, the texts of its other languages from the
# window's translations, the page's files, its manifest, icons and service
# worker, and a brotli copy of each file for servers that send them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build-web/site}"
obj="${out%/}-objects"
mkdir -p "$out" "$obj"
# Debian's emscripten runs its tools with the system's node and finds their
# modules in Debian's folder.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

# All of the plain C++ below the faces, and of render/ only what speaks GlApi
# (its OpenGL and Qt files are the desktop's).
sources=(
  "$root"/model/*.cpp "$root"/core/*.cpp "$root"/input/*.cpp
  "$root"/render/camera.cpp "$root"/render/frame.cpp "$root"/render/scene.cpp
  "$root"/render/overlay.cpp
  "$root"/web/src/*.cpp
)
flags=(-std=c++20 -O2 -fwasm-exceptions -Wall -Wextra -I"$root" -include "$root/web/src/compat.h")

objects=()
stale=()
for src in "${sources[@]}"; do
  rel="${src#"$root"/}"
  o="$obj/${rel//\//_}.o"
  objects+=("$o")
  if [ ! -e "$o" ] || [ "$src" -nt "$o" ] || [ "$root/web/build.sh" -nt "$o" ] ||
     [ -n "$(find "$root/model" "$root/core" "$root/input" "$root/render" "$root/web/src" -name '*.h' -newer "$o" -print -quit)" ]; then
    stale+=("$src" "$o")
  fi
done
if [ ${#stale[@]} -gt 0 ]; then
  printf '%s\n' "${stale[@]}" |
    CM_WEB_FLAGS="${flags[*]}" xargs -r -P "${CM_JOBS:-6}" -n 2 sh -c 'em++ $CM_WEB_FLAGS -c "$1" -o "$2"' _
fi
for o in "${objects[@]}"; do [ -e "$o" ] || { echo "web build: $o was not built" >&2; exit 1; }; done

em++ "${objects[@]}" -O2 -fwasm-exceptions -o "$out/program.mjs" \
  -sMODULARIZE=1 -sEXPORT_ES6=1 -sEXPORT_NAME=createProgram -sENVIRONMENT=web \
  -sDYNAMIC_EXECUTION=0 -sFILESYSTEM=0 -sALLOW_MEMORY_GROWTH=1 -sMAX_WEBGL_VERSION=1 \
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,lengthBytesUTF8 \
  -sEXPORTED_FUNCTIONS=_malloc,_free

node "$root/web/tools/gen_layout.mjs" "$root/window/layout.cpp" "$out/layout.mjs"
# The texts of the other languages, from the same .ts files as the window's.
node "$root/web/tools/gen_texts.mjs" "$out/catalogue.mjs" "$root"/translations/*.ts
cp "$root"/web/page/index.html "$root"/web/page/page.css "$root"/web/page/*.mjs "$out"/
# Every module the page imports before its first frame is asked for at once,
# not one level of imports after another.
preload=""
for f in "$out"/*.mjs; do
  name="$(basename "$f")"
  case "$name" in offline.mjs | uplot.mjs) continue ;; esac
  preload+="<link rel=\"modulepreload\" href=\"$name\">\n"
done
sed -i "s|<link rel=\"modulepreload\" href=\"program.mjs\">|${preload%\\n}|" "$out/index.html"
# The plots' library (npm's uplot, pinned by package-lock.json), loaded by the
# analysis panel when it is first opened, with its style and licence.
uplot="$root/node_modules/uplot"
if [ ! -e "$uplot/dist/uPlot.esm.js" ]; then
  echo "web build: $uplot is missing: run 'npm ci' in $root" >&2
  exit 1
fi
cp "$uplot/dist/uPlot.esm.js" "$out/uplot.mjs"
cp "$uplot/dist/uPlot.min.css" "$out/uplot.css"
cp "$uplot/LICENSE" "$out/uplot-LICENSE.txt"
# Installable: the manifest and the window's icon at the sizes it asks for.
cp "$root"/web/page/manifest.webmanifest "$out"/
for size in 192 512; do
  rsvg-convert -w "$size" -h "$size" -o "$out/icon-$size.png" "$root/packaging/icons/composite-motion.svg"
done
# Offline: the worker that keeps this version's files, written last, when
# every file it keeps is in place.
node "$root/web/tools/gen_worker.mjs" "$out"
for f in "$out"/*.html "$out"/*.css "$out"/*.mjs "$out"/*.js "$out"/*.wasm "$out"/*.webmanifest; do
  brotli -f -q 11 -o "$f.br" "$f"
done
echo "web build: $out"
