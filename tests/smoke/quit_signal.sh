#!/usr/bin/env bash
# SIGTERM (and SIGINT, for two of the states) ends Vantor at once from each
# kind of state it can be in (a modal dialog, an alert, the colour picker, a
# menu, a drag, the splash, a long redraw, the question whether to save
# unsaved changes), with status 0 and the preference store as it was. Each case's
# script opens the state, prints "ready" and waits for the end; the signal
# comes from here.
set -uo pipefail
vantor="$1"
work="$(mktemp -d)"
app=""
trap '[ -n "$app" ] && kill -KILL "$app" 2>/dev/null; rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

run_script() {  # store, script text, extra options...
  local store="$1" text="$2"
  shift 2
  printf '%s\n' "$text" >"$work/script.vs"
  XDG_CONFIG_HOME="$store" "$vantor" --script "$work/script.vs" --desktop 1024x768 "$@"
}

# A store the program wrote itself: the dialog's corner, and the session
# that one case opens at start.
seed="$work/seed"
if ! run_script "$seed" 'menu "Parameters" "Initial Condition…"
drag title "Parameters" by -300 -100
dialog cancel
expect preference DataDialogCorner 32 77
menu "File" "Save Session As…"
save '"$work/kept.vantor" --virtual-clock >"$work/seed.log" 2>&1; then
  echo "quit_signal: expected the seeding run to pass, found:"; cat "$work/seed.log"; exit 1
fi
store_file="$seed/Vantor/preferences.conf"
[ -f "$store_file" ] || store_file="$(find "$seed" -type f -name preferences.conf | head -n 1)"
[ -n "$store_file" ] && [ -f "$store_file" ] || { echo "quit_signal: expected a preference store under $seed, found none"; exit 1; }

# name | signal | clock option | the state's steps
cases=(
  'dialog|TERM|--virtual-clock|menu "Parameters" "Iterations…"
expect state dialog'
  'alert|INT|--virtual-clock|menu "Window" "View Bounds…"
dialog set 1 "3"
dialog ok
expect alert "You must have xmin<xmax and ymin<ymax."'
  'color|TERM|--virtual-clock|menu "Window" "Background Colour…"
expect color "Choose a Color"'
  'menu|TERM|--virtual-clock|down 70 11
expect state menu'
  'window_drag|TERM|--virtual-clock|down title plot
move 400 300
expect state tracking'
  'splash|INT||expect state working'
  'long_redraw|TERM|--virtual-clock|menu "Plot" "Bifurcation"
menu "Parameters" "Iterations…"
dialog set 1 "2000000"
dialog ok
expect state working'
  "unsaved_alert|TERM|--virtual-clock $work/kept.vantor|key up
menu \"File\" \"Quit Vantor\"
expect alert \"Do you want to save the changes to kept.vantor?\\nYour changes are lost if you don't save them.\""
)

failures=0
for entry in "${cases[@]}"; do
  name="${entry%%|*}"
  rest="${entry#*|}"
  signal="${rest%%|*}"
  rest="${rest#*|}"
  clock="${rest%%|*}"
  steps="${rest#*|}"
  store="$work/store-$name"
  cp -r "$seed" "$store"
  before="$(cat "$store/${store_file#"$seed"/}")"
  log="$work/$name.log"
  printf '%s\n' "timeout 60" "$steps" 'print "ready"' "expect exit within 60" >"$work/$name.vs"
  XDG_CONFIG_HOME="$store" "$vantor" --script "$work/$name.vs" --desktop 1024x768 $clock >"$log" 2>&1 &
  app=$!
  ready=""
  for _ in $(seq 1500); do
    grep -qx ready "$log" && { ready=1; break; }
    kill -0 "$app" 2>/dev/null || break
    sleep 0.02
  done
  if [ -z "$ready" ]; then
    echo "quit_signal $name: expected the state to come up, found:"; cat "$log"
    kill -KILL "$app" 2>/dev/null; wait "$app" 2>/dev/null; app=""
    failures=$((failures + 1)); continue
  fi
  sent=$(date +%s%N)
  kill -"$signal" "$app"
  for _ in $(seq 200); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.01
  done
  if kill -0 "$app" 2>/dev/null; then
    echo "quit_signal $name: expected the program to end within 2 s of SIG$signal, found it still running"
    kill -KILL "$app" 2>/dev/null; wait "$app" 2>/dev/null; app=""
    failures=$((failures + 1)); continue
  fi
  wait "$app"
  status=$?
  app=""
  ms=$(( ($(date +%s%N) - sent) / 1000000 ))
  after="$(cat "$store/${store_file#"$seed"/}" 2>/dev/null)"
  if [ "$status" -ne 0 ]; then
    echo "quit_signal $name: expected exit status 0 after SIG$signal, found $status:"; cat "$log"
    failures=$((failures + 1))
  elif [ "$after" != "$before" ]; then
    echo "quit_signal $name: expected the preference store unchanged, found:"; echo "$after"
    failures=$((failures + 1))
  elif ! run_script "$store" 'expect preference DataDialogCorner 32 77' --virtual-clock >"$log.check" 2>&1; then
    echo "quit_signal $name: expected the store to read back after the quit, found:"; cat "$log.check"
    failures=$((failures + 1))
  else
    echo "quit_signal $name: ended ${ms} ms after SIG$signal, status 0, store intact"
  fi
done
# The question whether to save was cut short: the session file is as saved
# before the change (µ one step up) that was never saved.
if ! grep -qx "mu = 3.5699456" "$work/kept.vantor" 2>/dev/null; then
  echo "quit_signal unsaved_alert: expected the session file as saved before the change, found:"
  cat "$work/kept.vantor" 2>/dev/null
  failures=$((failures + 1))
fi
exit $((failures > 0))
