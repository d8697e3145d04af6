#!/usr/bin/env bash
# Starts Vantor on the real X11 front end under Xvfb, takes a screenshot of
# the X screen and checks that the first plot is drawn: the red graph of f
# on a white plot, the blue orbit. Then SIGTERM must end it through the quit
# event with status 0.
set -uo pipefail
# shellcheck source=checks.sh
source "$(dirname "$0")/checks.sh"
vantor="$1"
work="$(mktemp -d)"
trap 'kill "$app" 2>/dev/null; stop_xvfb; rm -rf "$work"' EXIT

start_xvfb "$work" || { echo "smoke: expected Xvfb to start, found: $(cat "$work/xvfb.log")"; exit 1; }

DISPLAY="$display" QT_QPA_PLATFORM=xcb "$vantor" --desktop 1024x768 >"$work/app.log" 2>&1 &
app=$!

red=0 white=0 blue=0
for _ in $(seq 80); do
  sleep 0.25
  import -display "$display" -window root "$work/shot.png" 2>/dev/null || continue
  shows_cobweb "$work/shot.png" && break
done

status=0
if ! shows_cobweb "$work/shot.png"; then
  echo "smoke: expected a drawn cobweb plot (red > 300, white > 100000, blue > 100 pixels)," \
       "found red=$red white=$white blue=$blue"
  cp "$work/shot.png" /tmp/vantor-smoke-failed.png 2>/dev/null && echo "smoke: screenshot kept in /tmp/vantor-smoke-failed.png"
  cat "$work/app.log"
  status=1
fi

expect_quit_on_sigterm smoke "$app" || status=1
[ "$status" -eq 0 ] && echo "smoke: the X11 front end drew the plot (red=$red white=$white blue=$blue) and quit on SIGTERM"
exit "$status"
