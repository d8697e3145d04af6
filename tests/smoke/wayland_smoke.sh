#!/usr/bin/env bash
# Starts Vantor on Qt's Wayland platform under weston's headless backend, as
# the X11 smoke test does under Xvfb: a screenshot of the compositor's
# output (weston-screenshooter) must show the first plot drawn, the red
# graph of f on a white plot and the blue orbit. Then SIGTERM must end it
# through the quit event with status 0. Then end-to-end scripts (the
# directory given second) run there: menus pulled down by the mouse and the
# keyboard are popups of the compositor's, the help is a window of its own.
set -uo pipefail
# shellcheck source=checks.sh
source "$(dirname "$0")/checks.sh"
vantor="$1"
scripts="${2:-}"
work="$(mktemp -d)"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket="vantor-smoke-$$"
trap 'kill "$app" "$weston" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT

for tool in weston weston-screenshooter convert; do
  command -v "$tool" >/dev/null || { echo "wayland: expected $tool installed (scripts/setup), found none"; exit 1; }
done
# --debug lets weston-screenshooter take the output; pixman needs no GPU.
weston --backend=headless-backend.so --socket="$socket" --width=1100 --height=820 --use-pixman --debug \
  --idle-time=0 >"$work/weston.log" 2>&1 &
weston=$!
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/$socket" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/$socket" ] || { cat "$work/weston.log"; echo "wayland: expected weston's socket, found none"; exit 1; }

WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland XDG_CONFIG_HOME="$work/config" \
  "$vantor" --desktop 1024x768 >"$work/app.log" 2>&1 &
app=$!

red=0 white=0 blue=0
for _ in $(seq 80); do
  sleep 0.25
  rm -f "$work"/wayland-screenshot-*.png
  (cd "$work" && WAYLAND_DISPLAY="$socket" timeout 10 weston-screenshooter >/dev/null 2>&1) || continue
  mv "$work"/wayland-screenshot-*.png "$work/shot.png" 2>/dev/null || continue
  shows_cobweb "$work/shot.png" && break
done

status=0
if ! shows_cobweb "$work/shot.png"; then
  echo "wayland: expected a drawn cobweb plot (red > 300, white > 100000, blue > 100 pixels)," \
       "found red=$red white=$white blue=$blue"
  cp "$work/shot.png" /tmp/vantor-wayland-failed.png 2>/dev/null && echo "wayland: screenshot kept in /tmp/vantor-wayland-failed.png"
  cat "$work/app.log"
  status=1
fi
if grep -qi "could not load the qt platform plugin\|falling back\|xcb" "$work/app.log"; then
  echo "wayland: expected Vantor on the wayland platform, found:"; cat "$work/app.log"
  status=1
fi

expect_quit_on_sigterm wayland "$app" || status=1
for script in menu_keyboard help; do
  [ -n "$scripts" ] || break
  if ! WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland XDG_CONFIG_HOME="$work/config-$script" \
    "$vantor" --script "$scripts/$script.vs" --desktop 1024x768 --virtual-clock >"$work/$script.log" 2>&1; then
    echo "wayland: expected $script.vs to pass on Wayland, found:"; grep -v "^This plugin" "$work/$script.log"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "wayland: the Wayland front end drew the plot (red=$red white=$white blue=$blue)," \
  "quit on SIGTERM and ran the menu and help scripts"
exit "$status"
