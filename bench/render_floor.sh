#!/usr/bin/env bash
# `vantor render --plot bifurcation` as a whole process against its floor,
# bench/floor/render_floor.cpp (the same sweep through the same Mesa path,
# read back, libpng), at 700x700 (t = 500) and 2800x2800 (t = 5000), with
# Mesa's shader cache warm and cold (a new, empty cache directory a run).
# Runs take turns; prints the median CPU time (user + system) of each in
# milliseconds and the ratio.
# usage: bench/render_floor.sh [BUILD] [RUNS]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
runs="${2:-9}"
vantor="$build/vantor"
floor="${FLOOR:-$build/bench/render_floor}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cpu() {  # the CPU time of a command in milliseconds
  /usr/bin/time -f '%U %S' -o "$work/time" "$@" >/dev/null 2>&1
  awk '{printf "%d\n", ($1 + $2) * 1000}' "$work/time"
}
median() { sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

for size in 700:500 2800:5000; do
  side=${size%:*} t=${size#*:}
  for cache in warm cold; do
    : >"$work/v" && : >"$work/f"
    for i in $(seq 0 "$runs"); do
      if [ "$cache" = cold ]; then
        export MESA_SHADER_CACHE_DIR="$work/cache$i-v"
      else
        export MESA_SHADER_CACHE_DIR="$work/warm"
      fi
      v=$(cpu "$vantor" render --plot bifurcation --t "$t" --size "${side}x${side}" -o "$work/v.png")
      [ "$cache" = cold ] && export MESA_SHADER_CACHE_DIR="$work/cache$i-f"
      f=$(cpu "$floor" "$side" "$t" "$work/f.png")
      if [ "$i" -gt 0 ]; then  # the first pair fills the warm cache and the file cache
        echo "$v" >>"$work/v"
        echo "$f" >>"$work/f"
      fi
    done
    mv=$(median <"$work/v") mf=$(median <"$work/f")
    echo "${side}x${side} t=$t $cache cache: vantor ${mv} ms, floor ${mf} ms, ratio $(awk -v a="$mv" -v b="$mf" 'BEGIN {printf "%.2f", a / b}')"
  done
done
