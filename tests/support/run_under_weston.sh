#!/usr/bin/env bash
# Runs a command under a weston of its own, as in a Wayland session, and stops
# weston afterwards; exits with the command's status.
#   run_under_weston.sh [--xwayland] [--] COMMAND [ARGS...]
# weston runs headless with its pixman renderer on a 1920x1080 output, with a
# runtime folder and a configuration of its own: no idle lock, no animations
# and no panel, so that what a client presents shows on the output as it is,
# and its debug protocols on so that weston-screenshooter may read the output. The
# command gets WAYLAND_DISPLAY and XDG_RUNTIME_DIR, XDG_SESSION_TYPE=wayland
# and no platform chosen for Qt; no X display, or with --xwayland the display
# of weston's XWayland.
set -euo pipefail

xwayland=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --xwayland) xwayland=(--xwayland); shift ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[[ $# -gt 0 ]] || { echo "usage: $0 [--xwayland] [--] COMMAND [ARGS...]" >&2; exit 2; }
command -v weston >/dev/null || { echo "weston is not installed" >&2; exit 1; }

# mktemp makes the folder with mode 0700, which weston (and libwayland)
# require of XDG_RUNTIME_DIR, also when running as root.
runtime="$(mktemp -d "${TMPDIR:-/tmp}/cm-weston.XXXXXX")"
socket=wayland-cm
log="$runtime/weston.log"
cat >"$runtime/weston.ini" <<'INI'
[core]
idle-time=0

[shell]
startup-animation=none
animation=none
close-animation=none
focus-animation=none
panel-position=none
INI
weston_pid=""
stop_weston() {
  if [[ -n "$weston_pid" ]]; then
    kill "$weston_pid" 2>/dev/null || true
    wait "$weston_pid" 2>/dev/null || true
  fi
  rm -rf "$runtime"
}
trap stop_weston EXIT

XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --use-pixman \
  --width=1920 --height=1080 --socket="$socket" --config="$runtime/weston.ini" --debug \
  "${xwayland[@]}" >"$log" 2>&1 &
weston_pid=$!

fail() {
  echo "$1; weston's log:" >&2
  cat "$log" >&2
  exit 1
}
for _ in $(seq 200); do
  [[ -S "$runtime/$socket" ]] && break
  kill -0 "$weston_pid" 2>/dev/null || fail "weston ended before it listened"
  sleep 0.05
done
[[ -S "$runtime/$socket" ]] || fail "weston did not listen within 10 s"

unset DISPLAY QT_QPA_PLATFORM
if [[ ${#xwayland[@]} -gt 0 ]]; then
  for _ in $(seq 200); do
    display="$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$log" | head -n 1)"
    [[ -n "$display" ]] && break
    sleep 0.05
  done
  [[ -n "$display" ]] || fail "weston's XWayland did not listen within 10 s"
  export DISPLAY="$display"
fi

status=0
XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" XDG_SESSION_TYPE=wayland "$@" || status=$?
exit "$status"
