#!/usr/bin/env bash
# Closing the application window (the window manager's WM_DELETE_WINDOW, as
# its title bar's close button sends it) ends Vantor at once from each state
# it can wait in, the toolkit's own modal dialogs (an alert, the colour
# picker, the save dialog) included, on the real X11 front end under Xvfb.
# Each case's script opens the state, sends the close request through the X
# server (`quit window`) and expects the program to end.
set -uo pipefail
vantor="$1"
# shellcheck source=checks.sh
source "$(dirname "$0")/checks.sh"
work="$(mktemp -d)"
xvfb=""
trap 'stop_xvfb; rm -rf "$work"' EXIT

start_xvfb "$work" || { echo "quit_window: expected Xvfb to start, found: $(cat "$work/xvfb.log")"; exit 1; }

# name | the state's steps
cases=(
  'idle|expect state idle'
  'dialog|menu "Parameters" "Iterations…"
expect state dialog'
  'alert|menu "Window" "View Bounds…"
dialog set 1 "3"
dialog ok
expect alert "You must have xmin<xmax and ymin<ymax."'
  'color|menu "Window" "Background Colour…"
expect color "Choose a Color"'
  'save|menu "File" "Export Data As…"
expect save "Export Data As"'
  'formula_alert|menu "Map" "Formula…"
dialog set "f(x) =" "mu*sinx(x)"
dialog ok
expect state alert'
)

failures=0
for entry in "${cases[@]}"; do
  name="${entry%%|*}"
  steps="${entry#*|}"
  log="$work/$name.log"
  printf '%s\n' "timeout 30" "$steps" "quit window" "expect exit within 30" >"$work/$name.vs"
  DISPLAY="$display" QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/store-$name" \
    timeout 90 "$vantor" --script "$work/$name.vs" --desktop 1024x768 --virtual-clock >"$log" 2>&1
  status=$?
  if [ "$status" -ne 0 ] || ! grep -q "passed, .* the program ended" "$log"; then
    echo "quit_window $name: expected the close request to end the program with status 0, found status $status:"
    cat "$log"
    failures=$((failures + 1))
  else
    echo "quit_window $name: the close request ended the program"
  fi
done
exit $((failures > 0))
