#!/usr/bin/env bash
# Runs a command on a desktop of its own: an Xvfb screen of the given size and
# openbox as its window manager, keeping a strip at the top free as a
# desktop's top bar does (openbox then advertises the rest as the work area,
# _NET_WORKAREA, which Qt reports as the screen's available geometry).
#   on_desktop.sh WIDTHxHEIGHT TOP_BAR_PIXELS command [arguments...]
# The command sees CM_DESKTOP_TOP_BAR; the exit status is the command's.
set -euo pipefail
size="$1" bar="$2"
shift 2
dir="$(mktemp -d)"
xvfb="" wm=""
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT

cat >"$dir/rc.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>$bar</top><bottom>0</bottom><left>0</left><right>0</right></margins>
  <desktops><number>1</number></desktops>
</openbox_config>
XML

mkfifo "$dir/display"
Xvfb -displayfd 3 -noreset -screen 0 "${size}x24" -nolisten tcp 3>"$dir/display" >/dev/null 2>&1 &
xvfb=$!
read -r -t 30 num <"$dir/display" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$num"

# Openbox writes its session files under the home folders; keep them here.
# Under a loaded machine openbox has been seen to give up on a display that
# had only just come up: it gets three tries.
took=""
for attempt in 1 2 3; do
  HOME="$dir" XDG_CONFIG_HOME="$dir" XDG_CACHE_HOME="$dir" \
    openbox --config-file "$dir/rc.xml" --sm-disable >"$dir/openbox.log" 2>&1 &
  wm=$!
  for _ in $(seq 150); do
    if xprop -root _NET_WORKAREA 2>/dev/null | grep -q "= 0, $bar,"; then took=1; break; fi
    kill -0 "$wm" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$took" ] && break
  # Openbox may have ended already; that is what the next try is for.
  kill "$wm" 2>/dev/null || true
  wait "$wm" 2>/dev/null || true
  wm=""
  echo "openbox, try $attempt: did not take the screen" >&2
  cat "$dir/openbox.log" >&2
done
[ -n "$took" ] || exit 1

export CM_DESKTOP_TOP_BAR="$bar"
set +e
"$@"
status=$?
exit "$status"
