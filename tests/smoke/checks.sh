# Sourced by the smoke tests of the real front ends (X11 under Xvfb, Wayland
# under weston): how their X server starts, what their screenshot must show,
# and how Vantor must end.

# Starts Xvfb in the folder WORK: it picks a free display itself and names it
# once it accepts clients, so that two X tests running side by side never
# reach for the same display. Sets xvfb (its process) and display (":N");
# false, with Xvfb's own words in WORK/xvfb.log, when it did not start.
# usage: start_xvfb WORK
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1100x820x24 -nolisten tcp -noreset 3>"$1/display" >"$1/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$1/display" ] && break; sleep 0.05; done
  display=":$(head -n1 "$1/display" 2>/dev/null)"
  [ "$display" != ":" ] || return 1
  # The display named must also take a client before Vantor is started on
  # it: a server that named it and then failed would otherwise look like
  # Vantor's fault.
  for _ in $(seq 100); do
    xdpyinfo -display "$display" >/dev/null 2>&1 && return 0
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.05
  done
  echo "Xvfb named $display but took no client there" >>"$1/xvfb.log"
  return 1
}

# Ends the Xvfb that start_xvfb started and waits until it is gone, so that
# no test that follows meets a server still closing its display's sockets.
# usage: stop_xvfb
stop_xvfb() {
  [ -n "${xvfb:-}" ] || return 0
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  xvfb=""
}

# Pixels of one colour in the screenshot FILE.
# usage: count_colour FILE '#RRGGBB'
count_colour() {
  convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:mean*w*h]' info: 2>/dev/null |
    cut -d. -f1
}

# Whether the screenshot FILE shows the first cobweb plot: the red graph of
# f on a white plot and the blue orbit. Sets red, white and blue.
# usage: shows_cobweb FILE
shows_cobweb() {
  red=$(count_colour "$1" '#FF0000'); white=$(count_colour "$1" '#FFFFFF'); blue=$(count_colour "$1" '#0000FF')
  [ "${red:-0}" -gt 300 ] && [ "${white:-0}" -gt 100000 ] && [ "${blue:-0}" -gt 100 ]
}

# Sends SIGTERM to a running Vantor and checks that it ends through its quit
# event with status 0 within five seconds (returns 1 and says why otherwise).
# usage: expect_quit_on_sigterm NAME PID
expect_quit_on_sigterm() {
  local name="$1" pid="$2" code
  kill -TERM "$pid"
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    echo "$name: expected Vantor to end on SIGTERM through its quit event, found it still running"
    return 1
  fi
  wait "$pid"; code=$?
  if [ "$code" -ne 0 ]; then
    echo "$name: expected exit status 0 after SIGTERM, found $code"
    return 1
  fi
  return 0
}
