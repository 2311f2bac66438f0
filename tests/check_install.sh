#!/usr/bin/env bash
# check_install.sh BUILD_DIR SOURCE_DIR
# Installs a finished build into a scratch prefix and checks what a desktop
# and a software centre need from it, then packs the .deb and checks its
# control fields and files, and runs lintian on it.
set -euo pipefail

build="$(cd "$1" && pwd)"
source_dir="$(cd "$2" && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# --- the install tree ------------------------------------------------------
# Laid out as the .deb lays it out, so the same tree is packed below.
stage="$scratch/stage"
root="$stage/usr"
cmake --install "$build" --strip --prefix "$root" >"$scratch/install.log" \
  || { cat "$scratch/install.log" >&2; echo "FAIL: cmake --install" >&2; exit 1; }

bin="$root/bin/composite-motion"
desktop="$root/share/applications/composite-motion.desktop"
png="$root/share/icons/hicolor/32x32/apps/composite-motion.png"
svg="$root/share/icons/hicolor/scalable/apps/composite-motion.svg"
qm="$root/share/composite-motion/translations/composite-motion_en.qm"
appstream_id="$(sed -n 's/^CM_APPSTREAM_ID:[A-Z]*=//p' "$build/CMakeCache.txt")"
[ -n "$appstream_id" ] || appstream_id=example.c_seed_8024ba64.composite_motion
metainfo="$root/share/metainfo/$appstream_id.metainfo.xml"
man_page="$root/share/man/man1/composite-motion.1.gz"
doc="$root/share/doc/composite-motion"
for f in "$bin" "$desktop" "$png" "$svg" "$qm" "$metainfo" "$man_page" "$doc/copyright" "$doc/changelog.gz"; do
  [ -f "$f" ] || fail "not installed: ${f#"$root"/}"
done
[ -x "$bin" ] || fail "bin/composite-motion is not executable"
# The video encoder module, where the program looks for it: the folder it
# names relative to its own binary.
rel="$(grep -aoE '\.\./[A-Za-z0-9_./-]*composite-motion' "$bin" | head -n 1 || true)"
if [ -z "$rel" ]; then
  fail "the program names no folder for its video encoder module"
elif [ ! -f "$root/bin/$rel/composite-motion-video.so" ]; then
  fail "no video encoder module in bin/$rel"
fi

if [ -f "$desktop" ]; then
  out="$(desktop-file-validate "$desktop" 2>&1)" || fail "desktop-file-validate exited non-zero"
  [ -n "$out" ] && echo "$out"
  if grep -qE '(error|warning):' <<<"$out"; then
    fail "desktop-file-validate reports errors or warnings"
  fi

  key() { sed -n "s/^$1=//p" "$desktop" | head -n 1; }
  # The entry must launch and show what was installed beside it.
  exec_cmd="$(key Exec)"
  [ -x "$root/bin/${exec_cmd%% *}" ] || fail "Exec=$exec_cmd is not an installed program"
  icon="$(key Icon)"
  [ -f "$root/share/icons/hicolor/32x32/apps/$icon.png" ] || fail "Icon=$icon has no 32x32 PNG"
  [ -f "$root/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "Icon=$icon has no scalable SVG"
  [ "$(key Terminal)" = false ] || fail "Terminal is not false"
  # English for every other language, Russian for Russian.
  for k in Name Comment; do
    grep -qP '^[\x20-\x7E]+$' <<<"$(key "$k")" || fail "$k is not in English: '$(key "$k")'"
    grep -qP '[\x{0400}-\x{04FF}]' <<<"$(key "$k\\[ru\\]")" || fail "$k[ru] is not in Russian"
  done
fi

project_version="$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")"

# --- what software centres read ----------------------------------------------
if [ -f "$metainfo" ]; then
  out="$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1)" \
    || fail "appstreamcli validate reports errors or warnings"
  echo "$out"
  grep -qF "<id>$appstream_id</id>" "$metainfo" || fail "metainfo's id is not $appstream_id"
  grep -qF '<launchable type="desktop-id">composite-motion.desktop</launchable>' "$metainfo" \
    || fail "metainfo does not launch the installed desktop entry"
  grep -qF "<release version=\"$project_version\"" "$metainfo" \
    || fail "metainfo has no release $project_version"
fi

# --- manual page, copyright, changelog ----------------------------------------
if [ -f "$man_page" ]; then
  # man's own check, as lintian runs it: any groff warning is a fault.
  out="$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$man_page" 2>&1 >/dev/null)" \
    || fail "man cannot format the manual page"
  [ -z "$out" ] || { echo "$out"; fail "the manual page has groff warnings"; }
  zcat "$man_page" | grep -q '^\.SH NAME' || fail "the manual page has no NAME section"
  # Every option the program's own help lists is in the page.
  if [ -x "$bin" ]; then
    help="$("$bin" --help 2>&1)" || fail "composite-motion --help exits non-zero"
    page="$(zcat "$man_page" | sed 's/\\-/-/g')"
    for opt in $(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
      grep -qF -- "$opt" <<<"$page" || fail "the manual page does not document $opt"
    done
  fi
fi
if [ -f "$doc/copyright" ]; then
  head -n 1 "$doc/copyright" | grep -qxF \
    'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    || fail "copyright is not in the machine-readable format"
fi
if [ -f "$doc/changelog.gz" ]; then
  zcat "$doc/changelog.gz" >"$scratch/changelog"
  changelog_version="$(dpkg-parsechangelog -l "$scratch/changelog" -S Version 2>&1)" \
    || fail "changelog does not parse: $changelog_version"
  [ "$changelog_version" = "$project_version" ] \
    || fail "changelog's latest version is '$changelog_version', the project's is '$project_version'"
fi

# --- the binary as built ------------------------------------------------------
# Release builds carry Debian's hardening; sanitizer builds are not packaged.
build_type="$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")"
sanitize="$(sed -n 's/^CM_SANITIZE:[A-Z]*=//p' "$build/CMakeCache.txt")"
hardened=false
[ "$build_type" = Release ] && [ "$sanitize" != ON ] && hardened=true
if [ -f "$bin" ]; then
  if readelf -S "$bin" | grep -qE '\.(symtab|debug_info|comment)\b'; then
    fail "bin/composite-motion is not stripped"
  fi
  if $hardened; then
    readelf -d "$bin" | grep -qE 'FLAGS.*BIND_NOW|FLAGS_1.*NOW' || fail "the binary is not bound now"
    readelf -lW "$bin" | grep -q GNU_RELRO || fail "the binary has no read-only relocations"
    symbols="$(readelf --dyn-syms -W "$bin")"
    grep -q '__stack_chk_fail' <<<"$symbols" || fail "the binary has no stack protector"
    grep -qE '__[a-z]+_chk@' <<<"$symbols" || fail "the binary calls no fortified function"
  fi
fi

# The variant file's MIME type: the entry offers to open it, and the type the
# entry names is the one the XML defines, with its extension, once compiled
# into a database as the package's trigger compiles it.
mime="$root/share/mime/packages/composite-motion.xml"
variant_type=application/x-composite-motion-variant
if [ ! -f "$mime" ]; then
  fail "not installed: share/mime/packages/composite-motion.xml"
else
  xmllint --noout "$mime" || fail "composite-motion.xml is not well-formed"
  [ -f "$desktop" ] && { grep -qx "MimeType=$variant_type;" "$desktop" \
    || fail "the desktop entry does not name $variant_type"; }
  [ -f "$desktop" ] && { grep -qE '^Exec=[^ ]+ %[fFuU]$' "$desktop" \
    || fail "the desktop entry's Exec takes no file"; }
  db="$scratch/mime"
  mkdir -p "$db/packages"
  cp /usr/share/mime/packages/freedesktop.org.xml "$mime" "$db/packages/"
  update-mime-database "$db" >"$scratch/mime.log" 2>&1 \
    || { cat "$scratch/mime.log" >&2; fail "update-mime-database rejects composite-motion.xml"; }
  [ -f "$db/${variant_type}.xml" ] || fail "$variant_type is not in the compiled database"
  grep -qx "50:$variant_type:\*.cmvariant" "$db/globs2" || fail "*.cmvariant is not $variant_type"
  grep -q "^$variant_type application/json$" "$db/subclasses" \
    || fail "$variant_type is not a kind of application/json"
fi

if [ -f "$png" ]; then
  # PNG signature, then IHDR's width and height as big-endian 32-bit words.
  sig="$(od -An -tx1 -N8 "$png" | tr -d ' \n')"
  [ "$sig" = 89504e470d0a1a0a ] || fail "32x32 icon is not a PNG"
  size="$(od -An -tu1 -j16 -N8 "$png" | tr -s ' ' | sed 's/^ //')"
  [ "$size" = "0 0 0 32 0 0 0 32" ] || fail "32x32 icon has size bytes: $size"
fi
if [ -f "$svg" ]; then
  grep -q '<svg' "$svg" || fail "scalable icon is not SVG"
fi

# The window icon is compiled in from this XPM: 32x32, one character a pixel,
# at most 16 colours.
xpm="$source_dir/packaging/icons/composite-motion.xpm"
header="$(grep -m1 -oE '"[0-9]+ [0-9]+ [0-9]+ [0-9]+"' "$xpm" | tr -d '"' || true)"
read -r w h ncolours cpp <<<"$header"
if [ "$w" != 32 ] || [ "$h" != 32 ] || [ "$cpp" != 1 ]; then
  fail "window icon XPM header is '$header'"
fi
[ "${ncolours:-99}" -le 16 ] || fail "window icon has $ncolours colours"

# --- the .deb --------------------------------------------------------------
# Packs the tree installed above, not the build: cpack run on the build would
# first bring every target up to date, which is no business of a test.
pkgdir="$scratch/pkg"
cat >"$scratch/CPackConfig.cmake" <<EOF
include("$build/CPackConfig.cmake")
set(CPACK_INSTALL_CMAKE_PROJECTS "")
set(CPACK_INSTALLED_DIRECTORIES "$stage;.")
EOF
cpack -G DEB --config "$scratch/CPackConfig.cmake" -B "$pkgdir" >"$scratch/cpack.log" 2>&1 \
  || { cat "$scratch/cpack.log" >&2; echo "FAIL: cpack" >&2; exit 1; }
debs=("$pkgdir"/*.deb)
if [ ! -f "${debs[0]}" ] || [ ${#debs[@]} -ne 1 ]; then
  echo "FAIL: cpack made no single .deb" >&2
  exit 1
fi
deb="${debs[0]}"

field() { dpkg-deb -f "$deb" "$1"; }
depends="$(field Depends)"
echo "Depends: $depends"
[ -n "$depends" ] || fail "Depends is empty"
# Each name must appear as a whole package name, not inside a longer one.
names() { grep -qE "(^|[ ,|])$1( |,|$)" <<<"$depends"; }
# The FFmpeg libraries come from the video encoder module, which the program
# loads rather than links.
for pkg in libqt6widgets6 libqt6gui6 libqt6core6 libglu1-mesa libc6 fonts-dejavu-core libgl1-mesa-dri \
           libavcodec59 libavformat59 libswscale6 libavutil57; do
  names "$pkg" || fail "Depends does not name $pkg"
done
# The GL entry points: libOpenGL when linked through GLVND, else the older libGL.
names libopengl0 || names libgl1 || fail "Depends names no OpenGL library"
# Qt's catalogues put its dialogs in the interface's language.
grep -qE "(^|[ ,])qt6-translations-l10n( |,|$)" <<<"$(field Recommends)" \
  || fail "Recommends does not name qt6-translations-l10n"
[ "$(field Package)" = composite-motion ] || fail "Package is '$(field Package)'"
[ "$(field Section)" = science ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "Maintainer is empty"
[ -n "$(field Description)" ] || fail "Description is empty"
[ "$(field Version)" = "$project_version" ] \
  || fail "Version is '$(field Version)', the project's is '$project_version'"

contents="$(dpkg-deb -c "$deb" | awk '{print $NF}')"
for f in ./usr/bin/composite-motion \
         "./usr/${rel#../}/composite-motion-video.so" \
         ./usr/share/applications/composite-motion.desktop \
         ./usr/share/icons/hicolor/32x32/apps/composite-motion.png \
         ./usr/share/icons/hicolor/scalable/apps/composite-motion.svg \
         ./usr/share/composite-motion/translations/composite-motion_en.qm \
         ./usr/share/mime/packages/composite-motion.xml \
         "./usr/share/metainfo/$appstream_id.metainfo.xml" \
         ./usr/share/man/man1/composite-motion.1.gz \
         ./usr/share/doc/composite-motion/copyright \
         ./usr/share/doc/composite-motion/changelog.gz; do
  grep -qxF "$f" <<<"$contents" || fail "the .deb lacks $f"
done

# Debian's own checks. Every error and warning fails: what cannot be fixed
# is in packaging/lintian-overrides with its reason (installed as
# usr/share/lintian/overrides/composite-motion), and an override that no
# longer matches fails too, so the list stays true. Informational tags are
# shown; of those, the hardening ones fail a Release build.
status=0
lintian --pedantic --display-info --display-experimental --fail-on error,warning "$deb" \
  >"$scratch/lintian.log" 2>&1 || status=$?
out="$(grep -E '^[A-Z]: ' "$scratch/lintian.log" || true)"
[ -z "$out" ] || printf 'lintian:\n%s\n' "$out"
if grep -qE '^[EW]: ' <<<"$out"; then
  fail "lintian reports errors or warnings"
elif [ "$status" -ne 0 ]; then
  cat "$scratch/lintian.log" >&2
  fail "lintian did not run (exit $status)"
fi
if grep -qE '^[A-Z]: .* (unused|mismatched)-override' <<<"$out"; then
  fail "lintian-overrides holds an override that no longer matches"
fi
if $hardened && grep -qE '^I: .* hardening-' <<<"$out"; then
  fail "lintian finds the Release binary not hardened"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "install tree and .deb are complete"
