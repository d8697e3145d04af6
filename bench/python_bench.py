#!/usr/bin/python3
"""The Python module's figures, each a median over paired runs taking turns:

1. vantor.bifurcation() at its defaults (700 columns over mu in [0, 4], t/10
   transient calls then t = 500 points) against the compute part of
   ../shared/peers/bifurcation_numpy.py (everything before its figure), the
   same 700 x 550 steps in numpy;
2. a call's overhead: a 16-column Lyapunov sweep with t = 0 (nothing to
   average, so all of it is the call) and with t = 500;
3. vantor.plane() against the same plane through `vantor render --data`,
   less render's start-up (a 16x16 cobweb with t = 0).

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


def bifurcation_figures(runs):
    if not os.path.exists(PEER):
        print("bifurcation: skipped, the yardstick %s is absent" % os.path.normpath(PEER))
        return
    numpy_run = peer_compute()
    numpy_run()
    vantor.bifurcation()
    ours, theirs = [], []
    for _ in range(runs):
        ours.append(seconds(vantor.bifurcation))
        theirs.append(seconds(numpy_run))
    v, p = statistics.median(ours), statistics.median(theirs)
    print("vantor.bifurcation() defaults:          %8.2f ms" % (v * 1e3))
    print("bifurcation_numpy.py compute part:      %8.2f ms" % (p * 1e3))
    print("numpy's time over vantor's: %.2f" % (p / v))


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
