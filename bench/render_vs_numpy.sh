#!/usr/bin/env bash
# The whole process of `vantor render --plot bifurcation` (700x700, t = 500)
# against what a user would otherwise write, ../shared/peers/
# bifurcation_numpy.py (numpy and matplotlib), in paired runs taking turns;
# then the start-up of a render alone (the smallest picture with nothing to
# iterate), and the floor of any OpenGL picture (bench/floor/gl_floor.cpp:
# load Mesa, one point, read back). Prints the median of each in
# milliseconds and the ratio.
# usage: bench/render_vs_numpy.sh [BUILD/vantor] [PEER.py] [RUNS]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
vantor="${1:-$here/build/vantor}"
peer="${2:-$here/../shared/peers/bifurcation_numpy.py}"
runs="${3:-15}"
floor="$(dirname "$vantor")/bench/gl_floor"
# The Debian interpreter, which python3-numpy and python3-matplotlib serve.
python="${PYTHON:-/usr/bin/python3}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

ms() {  # the wall time of a command in milliseconds
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}
median() { sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

# One untimed run each, so that both start from a warm file cache.
"$vantor" render --plot bifurcation -o "$work/v.png"
"$python" "$peer" "$work/p.png"

: >"$work/v" && : >"$work/p" && : >"$work/s" && : >"$work/f"
for _ in $(seq "$runs"); do
  ms "$vantor" render --plot bifurcation -o "$work/v.png" >>"$work/v"
  ms "$python" "$peer" "$work/p.png" >>"$work/p"
  ms "$vantor" render --plot cobweb --t 0 --axes off --size 16x16 -o "$work/s.png" >>"$work/s"
  [ ! -x "$floor" ] || ms "$floor" >>"$work/f"
done
v=$(median <"$work/v")
p=$(median <"$work/p")
s=$(median <"$work/s")
echo "runs: $runs (medians, whole process)"
echo "vantor render --plot bifurcation -o out.png: ${v} ms"
echo "bifurcation_numpy.py:                        ${p} ms"
echo "vantor render start-up (16x16, t = 0):       ${s} ms"
[ ! -s "$work/f" ] || echo "OpenGL floor (Mesa, one point, read back):   $(median <"$work/f") ms"
awk -v v="$v" -v p="$p" 'BEGIN {printf "vantor is %.1fx faster\n", p / v}'
[ ! -s "$work/f" ] || awk -v f="$(median <"$work/f")" -v p="$p" 'BEGIN {printf "the OpenGL floor alone is %.1fx faster\n", p / f}'
