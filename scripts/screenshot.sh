#!/usr/bin/env bash
# Takes the README's screenshots of the running program under its own Xvfb:
# docs/screenshot.png at the design size and docs/screenshot-maximised.png at
# 1920x1080, the teaching tools, docs/screenshot-english.png of the English
# interface, and docs/screenshot-wayland.png on Qt's Wayland platform under its
# own headless weston. Builds the program first if needed.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cm_install_missing "${CM_PACKAGES[@]}" imagemagick xdotool x11-utils
cm_build "$CM_ROOT/build" Release -DCM_BUILD_TESTS=OFF
unset DISPLAY
cm_ensure_display
mkdir -p "$CM_ROOT/docs"
# The Russian interface, whatever the language of the session running this.
export LANGUAGE=ru

"$CM_ROOT/build/composite-motion" &
pid=$!
trap 'kill $pid 2>/dev/null || true; kill "$CM_XVFB_PID" 2>/dev/null || true' EXIT
win=""
for _ in $(seq 50); do
  win=$(xdotool search --name '^Form1$' 2>/dev/null | head -n 1) && [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "the window did not appear" >&2; exit 1; }

shoot() { # window, file
  sleep "${CM_SHOT_DELAY:-2.5}" # let the run get going
  eval "$(xdotool getwindowgeometry --shell "$1")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$2"
  echo "wrote $2 (${WIDTH}x${HEIGHT})"
}
shoot "$win" "$CM_ROOT/docs/screenshot.png"
xdotool windowmove "$win" 0 0 windowsize "$win" 1920 1080
shoot "$win" "$CM_ROOT/docs/screenshot-maximised.png"

# The teaching tools: every vector and both traces, and the analysis window.
kill $pid 2>/dev/null || true
wait $pid 2>/dev/null || true
cm_build "$CM_ROOT/build" Release -DCM_BUILD_TESTS=OFF -DCM_BUILD_BENCH=ON
"$CM_ROOT/build/bench/composite-motion-measured" --study --quit-at 60 &
pid=$!
win=""
for _ in $(seq 50); do
  win=$(xdotool search --name '^Form1$' 2>/dev/null | head -n 1) && [ -n "$win" ] && break
  sleep 0.1
done
sleep 4
xdotool windowmove "$win" 0 0
analysis=$(xdotool search --name '^Анализ движения$' 2>/dev/null | head -n 1)
[ -n "$analysis" ] && xdotool windowmove "$analysis" 840 0 windowsize "$analysis" 1060 720
shoot "$win" "$CM_ROOT/docs/screenshot-vectors.png"
if [ -n "$analysis" ]; then
  CM_SHOT_DELAY=0.5 shoot "$analysis" "$CM_ROOT/docs/screenshot-analysis.png"
fi

# The English interface: the teaching tools and the analysis window side by side.
kill $pid 2>/dev/null || true
wait $pid 2>/dev/null || true
LANGUAGE=en LANG=en_US.UTF-8 "$CM_ROOT/build/bench/composite-motion-measured" --study --quit-at 60 &
pid=$!
win=""
for _ in $(seq 50); do
  win=$(xdotool search --name '^Form1$' 2>/dev/null | head -n 1) && [ -n "$win" ] && break
  sleep 0.1
done
sleep 4
xdotool windowmove "$win" 0 0
analysis=$(xdotool search --name '^Motion Analysis$' 2>/dev/null | head -n 1)
[ -n "$analysis" ] || { echo "the English analysis window did not appear" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool windowmove "$analysis" 840 0 windowsize "$analysis" 1060 "$HEIGHT"
sleep "${CM_SHOT_DELAY:-2.5}"
import -window root -crop "1900x${HEIGHT}+0+0" +repage "$CM_ROOT/docs/screenshot-english.png"
echo "wrote $CM_ROOT/docs/screenshot-english.png (1900x${HEIGHT})"

# Watching from the cart, every vector named at its tip, over the ground's
# marks: the view as a remembered start brings it back.
kill $pid 2>/dev/null || true
wait $pid 2>/dev/null || true
remembered="$(mktemp -d)"
mkdir -p "$remembered/composite-motion"
cat >"$remembered/composite-motion/composite-motion.conf" <<'CONF'
[camera]
azimuth=0.3
elevation=0.12
zoom=1.8
cartFrame=true

[tools]
relativeTrace=true
absoluteTrace=true
relativeVelocity=true
transportVelocity=true
absoluteVelocity=true
relativeTangentialAcceleration=true
relativeNormalAcceleration=true
transportAcceleration=true
vectorScale=2
vectorNames=true
CONF
XDG_CONFIG_HOME="$remembered" "$CM_ROOT/build/composite-motion" &
pid=$!
win=""
for _ in $(seq 50); do
  win=$(xdotool search --name '^Form1$' 2>/dev/null | head -n 1) && [ -n "$win" ] && break
  sleep 0.1
done
CM_SHOT_DELAY=3.5 shoot "$win" "$CM_ROOT/docs/screenshot-cart-frame.png"
kill $pid 2>/dev/null || true
wait $pid 2>/dev/null || true
rm -rf "$remembered"

# On Wayland, under a weston of its own. A client cannot ask where its window
# is, so the window is cut out as what differs from the bare desktop.
kill $pid 2>/dev/null || true
wait $pid 2>/dev/null || true
export CM_ROOT
"$CM_ROOT/tests/support/run_under_weston.sh" -- bash -c '
  set -euo pipefail
  shots="$(mktemp -d)"
  trap "rm -rf \"$shots\"" EXIT
  shoot() { # file
    (cd "$shots" && weston-screenshooter && mv wayland-screenshot-*.png "$1")
  }
  "$CM_ROOT/build/composite-motion" &
  pid=$!
  sleep "${CM_SHOT_DELAY:-2.5}"
  shoot window.png
  kill $pid
  wait $pid || true
  sleep 0.5 # the desktop drawn again where the window was
  shoot desktop.png
  cd "$shots"
  box=$(convert desktop.png window.png -alpha off -compose difference -composite \
          -threshold 0 -format "%@" info:)
  # weston-screenshooter writes the output as premultiplied ARGB, its padding
  # byte taken for alpha: the scene clears that byte to 0.2 and the writer
  # multiplied each channel by 5 (mod 256); 205 undoes it.
  convert window.png -crop "$box" +repage \
    -channel RGB -fx "u.a < 0.999 ? mod(round(u*255)*205, 256)/255 : u" +channel \
    -alpha off "$CM_ROOT/docs/screenshot-wayland.png"
  echo "wrote $CM_ROOT/docs/screenshot-wayland.png ($box)"
'
