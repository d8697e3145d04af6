#!/usr/bin/python3
"""The Python module's figures, each a median over paired runs taking turns:

1. vantor.bifurcation() at its defaults (700 columns over mu in [0, 4], t/10
   transient calls then t = 500 points, the orbit carried from column to
   column) and with carry=False (each column from x0, as numpy computes
   them) against the compute part of ../shared/peers/bifurcation_numpy.py
   (everything before its figure), the same 700 x 550 steps in numpy;
   elapsed time and the process's CPU time (all threads) alike;
2. a call's overhead: a 16-column Lyapunov sweep with t = 0 (nothing to
   average, so all of it is the call) and with t = 500;
3. vantor.plane() against the same plane through `vantor render --data`,
   less render's start-up (a 16x16 cobweb with t = 0).

The carried chain's floor is build/bench/chain_floor (target chain_floor).

usage: PYTHONPATH=build/python bench/python_bench.py [RUNS] [PLANE_SIDE]"""

import os
import statistics
import subprocess
import sys
import time
import timeit

import vantor

HERE = os.path.dirname(os.path.abspath(__file__))
PEER = os.path.join(HERE, "..", "..", "shared", "peers", "bifurcation_numpy.py")


def seconds(fn):
    start = time.perf_counter()
    fn()
    return time.perf_counter() - start


def both(fn):
    """Elapsed and CPU seconds of one call."""
    wall, cpu = time.perf_counter(), time.process_time()
    fn()
    return time.perf_counter() - wall, time.process_time() - cpu


def peer_compute():
    """The yardstick's own lines up to its figure, compiled once."""
    lines = []
    with open(PEER) as source:
        for line in source:
            if line.startswith("fig ="):
                break
            lines.append(line)
    code = compile("".join(lines), PEER, "exec")
    return lambda: exec(code, {"__name__": "peer", "__file__": PEER})


def chain_floor(runs):
    """The CPU seconds of the defaults' carried orbit in a plain C++ loop
    (bench/floor/chain_floor.cpp, built beside the program), or None."""
    floor = os.path.join(os.path.dirname(vantor.program()), "bench", "chain_floor")
    if not os.path.exists(floor):
        print("the carried chain's floor: skipped, %s is not built" % floor)
        return None
    words = subprocess.run([floor, "700", "500", str(max(runs, 11))], capture_output=True, text=True,
                           check=True).stdout.split()
    return float(words[0]) / 1e3


def bifurcation_figures(runs):
    if not os.path.exists(PEER):
        print("bifurcation: skipped, the yardstick %s is absent" % os.path.normpath(PEER))
        return
    calls = [
        ("vantor.bifurcation() defaults", vantor.bifurcation),
        ("vantor.bifurcation(carry=False)", lambda: vantor.bifurcation(carry=False)),
        ("bifurcation_numpy.py compute part", peer_compute()),
    ]
    for _, fn in calls:
        fn()
    times = [[] for _ in calls]
    for _ in range(runs):
        for (_, fn), kept in zip(calls, times):
            kept.append(both(fn))
    medians = [(statistics.median(w for w, _ in kept), statistics.median(c for _, c in kept)) for kept in times]
    print("%-37s %8s %8s" % ("", "elapsed", "CPU"))
    for (name, _), (wall, cpu) in zip(calls, medians):
        print("%-37s %6.2f ms %6.2f ms" % (name + ":", wall * 1e3, cpu * 1e3))
    numpy_wall, numpy_cpu = medians[-1]
    for (name, _), (wall, cpu) in zip(calls[:-1], medians[:-1]):
        print("numpy's time over %s: %.1f elapsed, %.1f CPU" % (name, numpy_wall / wall, numpy_cpu / cpu))
    floor = chain_floor(runs)
    if floor is not None:
        print("the carried chain's floor (C++ loop):  %6.2f ms CPU; the defaults take %.2fx of it" % (
            floor * 1e3, medians[0][1] / floor))
    # A first call's arrays are fresh memory, which the kernel clears; later
    # calls reuse what the one before gave back. Results kept alive force
    # fresh memory every time.
    kept, fresh = [], []
    for _ in range(runs):
        start = time.perf_counter()
        kept.append(vantor.bifurcation())
        fresh.append(time.perf_counter() - start)
    print("vantor.bifurcation(), fresh memory:    %6.2f ms" % (statistics.median(fresh) * 1e3))


def overhead_figures():
    for t in (0, 500):
        call = lambda: vantor.lyapunov(columns=16, t=t)  # noqa: E731
        timer = timeit.Timer(call)
        number, _ = timer.autorange()
        best = statistics.median(timer.repeat(repeat=7, number=number)) / number
        print("vantor.lyapunov(columns=16, t=%-3d):     %8.2f us a call" % (t, best * 1e6))


def plane_figures(runs, side):
    program = vantor.program()
    size = "%dx%d" % (side, side)
    render = [program, "render", "--plot", "plane", "--size", size, "--data", os.devnull]
    startup = [program, "render", "--plot", "cobweb", "--t", "0", "--size", "16x16", "--data", os.devnull]
    run = lambda words: seconds(lambda: subprocess.run(words, check=True))  # noqa: E731
    run(render)
    ours, theirs, starts = [], [], []
    for _ in range(runs):
        ours.append(seconds(lambda: vantor.plane(size=(side, side))))
        theirs.append(run(render))
        starts.append(run(startup))
    v = statistics.median(ours)
    r, s = statistics.median(theirs), statistics.median(starts)
    print("vantor.plane(size=(%d, %d)):           %8.2f ms" % (side, side, v * 1e3))
    print("vantor render --plot plane --data:      %8.2f ms (start-up %.2f ms)" % (r * 1e3, s * 1e3))
    print("the module takes %.2fx the time of render less its start-up" % (v / (r - s)))


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 7
    side = int(sys.argv[2]) if len(sys.argv) > 2 else 700
    print("runs: %d (medians)" % runs)
    bifurcation_figures(runs)
    overhead_figures()
    plane_figures(runs, side)


if __name__ == "__main__":
    main()
