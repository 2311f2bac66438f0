# Shared by ./run and ./test: installs what is missing, builds, and provides an
# X display when there is none. Sourced, not run.

CM_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Debian packages the program, its tests and the .deb need.
CM_PACKAGES=(
  g++ make cmake
  qt6-base-dev libqt6opengl6-dev
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri
  xvfb xauth
  openbox x11-utils xdotool
  fonts-dejavu-core fonts-dejavu-extra
  # the .deb: dpkg-shlibdeps and the hardening flags (dpkg-dev), CPack's
  # look at the binary (file), and the install_tree test's checks
  desktop-file-utils dpkg-dev file lintian appstream man-db
  shared-mime-info libxml2-utils
  pkg-config libavcodec-dev libavformat-dev libswscale-dev libavutil-dev
  weston qt6-wayland
  # the accessibility test: a private session bus, the accessibility bus and
  # its registry, and Debian's python3 reading them
  dbus-daemon at-spi2-core python3 python3-pyatspi
  # the class set's test reads the answer key's PDF as text
  poppler-utils
)

# Debian packages the browser edition needs besides: the WebAssembly
# toolchain, the browser the page checks and figures run in, the compressor
# that measures and serves the transfer, the SVG renderer that makes the
# page's icons, and node with npm for the checks.
CM_WEB_PACKAGES=(emscripten chromium brotli librsvg2-bin nodejs npm)

cm_install_missing() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# cm_build DIR BUILD_TYPE [extra cmake arguments...]
cm_build() {
  local dir="$1" type="$2"
  shift 2
  cmake -S "$CM_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
  cmake --build "$dir" --parallel "$(nproc)"
  ln -sf "$dir/compile_commands.json" "$CM_ROOT/compile_commands.json" 2>/dev/null || true
}

# Starts Xvfb when no display is set, and stops it when the calling shell exits.
cm_ensure_display() {
  [ -n "${DISPLAY:-}" ] && return 0
  local fifo
  fifo="$(mktemp -u)"
  mkfifo "$fifo"
  # -noreset: by default the server resets when its last client leaves and
  # refuses connections meanwhile, so a program the tests start right after
  # another has quit could find no display.
  Xvfb -displayfd 3 -noreset -screen 0 3840x2160x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  CM_XVFB_PID=$!
  local num
  if ! read -r -t 30 num <"$fifo"; then
    rm -f "$fifo"
    echo "Xvfb did not start" >&2
    return 1
  fi
  rm -f "$fifo"
  export DISPLAY=":$num"
  trap 'kill "$CM_XVFB_PID" 2>/dev/null || true' EXIT
}

# Installs what the browser edition needs and the page checks' one npm
# package (playwright-core, as the committed lock file pins it; it downloads
# no browser, the checks drive Debian's chromium).
cm_web_setup() {
  # A node (with its npm) from elsewhere serves as well as Debian's, whose
  # npm conflicts with it.
  local pkgs=() pkg
  for pkg in "${CM_WEB_PACKAGES[@]}"; do
    case "$pkg" in
      nodejs) command -v node >/dev/null || pkgs+=("$pkg") ;;
      npm) command -v npm >/dev/null || pkgs+=("$pkg") ;;
      *) pkgs+=("$pkg") ;;
    esac
  done
  cm_install_missing "${pkgs[@]}"
  # The page checks' driver, the plots' library and the .ts reader the site's
  # build takes its texts with.
  local need=0 module
  for module in playwright-core uplot saxes; do
    [ -d "$CM_ROOT/node_modules/$module" ] || need=1
  done
  if [ "$need" = 1 ] ||
     [ "$CM_ROOT/package-lock.json" -nt "$CM_ROOT/node_modules/.package-lock.json" ]; then
    (cd "$CM_ROOT" && npm ci --no-audit --no-fund)
  fi
}

# cm_build_web [SITE_DIR]: builds the site (default build-web/site).
cm_build_web() {
  CM_JOBS="$(nproc)" "$CM_ROOT/web/build.sh" "${1:-$CM_ROOT/build-web/site}"
}
