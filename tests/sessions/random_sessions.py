#!/usr/bin/env python3
"""Random sessions: seeded random `vantor --script` runs (docs/automation.md).

Each seed makes one script of a person's actions: every item of every menu
(read from resources/Vantor.nib), keys, clicks and drags on every part of the
windows, the parameter dialogs filled with hostile text, zoom drags of every
size, wheel turns and undo, the colour picker, the clipboard, many windows, tiny windows, and a
quit at the end. The scripts start with `tolerant`, so a step that cannot act
in the state the program happens to be in is skipped instead of failing.

A run fails on a crash, a sanitizer report, a failing exit status, a hang
(no end within the timeout) or a runaway memory (resident size above the
limit). Two sessions run side by side (--jobs), each in a folder of its
own. A failing seed is shrunk to the shortest prefix of its steps that
still fails the same way, and the seed and that script are printed.

  random_sessions.py --vantor build-asan/vantor             fixed seeds + one new
  random_sessions.py --vantor build-asan/vantor --seed 42   one seed (replay)
  random_sessions.py --print 42                             the script of a seed
"""

import argparse
import concurrent.futures
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
NIB = os.path.join(ROOT, "resources", "Vantor.nib")
IMAGE = os.path.join(ROOT, "tests", "e2e", "data", "four-colours.png")
SANITIZER_SUPPRESSIONS = os.path.join(ROOT, "tests", "sanitizers")

FIXED_SEEDS = [1, 2, 3, 4, 5]
QUIT_ITEM = "Quit Vantor"

# Text a person should not type into a number field, and some they might.
HOSTILE_TEXTS = [
    "", " ", "0", "-0", "-1", "-5.5", "1e308", "-1e308", "1e999", "-1e999", "1e-320", "4.9e-324",
    "nan", "NaN", "-nan", "inf", "-inf", "Infinity", "99999999999999999999999999", "2147483648",
    "-2147483649", "65536", "4294967296", "0x10", "1,5", "3.5.5", "--3", "+", "-", ".", "e", "1e",
    " 3 ", "µ", "Ωπ≈√", "é", "日本語", "😀", "\t", "\\", "\"", "a" * 300, "9" * 300, "-" + "1" * 299,
    "1\n2", "\u00a0", "0.1", "3.2", "4", "100", "1000000",
]

# `type` has keys for printable ASCII only.
TYPEABLE_TEXTS = [t for t in HOSTILE_TEXTS if all(" " <= c <= "~" for c in t)]

WINDOWS = ["front", "text", "plot", "plot2", "plot3", "\"Logistic\"", "\"Text\""]
NAMED_KEYS = ["up", "down", "left", "right", "space", "return", "enter", "tab", "escape", "delete",
              "forwarddelete", "home", "end", "pageup", "pagedown", "f1", "f10"]
# Command-key shortcuts of the menus, and some that are none; cmd+q quits
# and comes only at the end.
KEY_CHARACTERS = list("abcdefghijklmnoprstuvwxyzR0123456789.,[]-=/;'` ")
PARAMETER_ITEMS = None  # filled from the nib: items whose text ends with "…"


def read_menus(path=NIB):
    """The menus of the nib as (title, [item texts]) without separators."""
    menus = []
    with open(path, encoding="utf-8") as nib:
        for raw in nib:
            line = raw.strip()
            m = re.match(r'menu\s+\d+\s+"([^"]*)"', line)
            if m:
                menus.append((m.group(1), []))
                continue
            m = re.match(r'item\s+"([^"]*)"', line)
            if m and menus:
                menus[-1][1].append(m.group(1))
    return menus


def quote(text):
    escaped = text.replace("\\", "\\\\").replace("\"", "\\\"").replace("\n", "\\n").replace("\t", "\\t")
    return "\"" + escaped + "\""


class Generator:
    def __init__(self, seed, menus):
        self.r = random.Random(seed)
        self.menus = menus
        self.dialog_items = [(t, i) for t, items in menus for i in items if i.endswith("…")]

    def number(self):
        r = self.r
        return r.choice([0, 1, -1, 2, 5, 40, 100, 300, 694, 1000, -1000, 5000, -30000, 30000,
                         r.randint(-50, 800)])

    def window(self):
        return self.r.choice(WINDOWS)

    def place(self):
        r = self.r
        w = self.window()
        kind = r.choice(["title", "close", "zoom", "grow", "content", "content", "content", "map", "desktop"])
        if kind == "content":
            return "content %s %d %d" % (w, self.number(), self.number())
        if kind == "map":
            return "map %s %s %s" % (w, r.choice(["0", "0.5", "1", "-3", "1e6", "-1e6", "0.25"]),
                                     r.choice(["0", "0.5", "1", "-3", "1e6", "0.75"]))
        if kind == "desktop":
            return self.desktop()
        return "%s %s" % (kind, w)

    def desktop(self):
        return "%d %d" % (self.r.randint(-20, 1100), self.r.randint(-20, 800))

    def modifiers(self):
        r = self.r
        return "".join(m + " " for m in ["cmd", "shift", "option", "control"] if r.random() < 0.12)

    def menu(self):
        title, items = self.r.choice(self.menus)
        choices = [i for i in items if i != QUIT_ITEM]
        if self.r.random() < 0.1 or not choices:
            return ["menu %s" % quote(title)]
        return ["menu %s %s" % (quote(title), quote(self.r.choice(choices)))]

    def key(self):
        r = self.r
        if r.random() < 0.5:
            key = r.choice(NAMED_KEYS)
        else:
            key = r.choice(KEY_CHARACTERS).replace(" ", "space")
        mods = "".join(m + "+" for m in ["cmd", "shift", "option", "control"] if r.random() < 0.15)
        repeat = " repeat %d" % r.choice([1, 3, 20]) if r.random() < 0.1 else ""
        return ["key %s%s%s" % (mods, key, repeat)]

    def mouse(self):
        r = self.r
        kind = r.random()
        if kind < 0.4:
            return ["click %s%s" % (self.modifiers(), self.place())]
        if kind < 0.7:
            steps = " steps %d" % r.choice([1, 2, 20]) if r.random() < 0.3 else ""
            if r.random() < 0.5:
                return ["drag %s%s by %d %d%s" % (self.modifiers(), self.place(), self.number(), self.number(), steps)]
            return ["drag %s%s to %s%s" % (self.modifiers(), self.place(), self.place(), steps)]
        # A press, some moves (a modifier pressed among them) and the release,
        # at a desktop point: a window may be gone by then, and a button left
        # held would keep every later menu step waiting.
        lines = ["down %s" % self.place()]
        for _ in range(r.randint(0, 3)):
            lines.append("move %s" % self.place())
        if r.random() < 0.3:
            lines += ["press shift", "move shift %s" % self.place(), "up shift %s" % self.desktop(), "release shift"]
        else:
            lines.append("up %s" % self.desktop())
        return lines

    def window_parts(self):
        """Moves, grows to nothing and to huge, zooms and closes."""
        r = self.r
        w = self.window()
        return [r.choice([
            "drag title %s by %d %d" % (w, self.number(), self.number()),
            "drag grow %s by -5000 -5000" % w,
            "drag grow %s by 5000 5000" % w,
            "drag grow %s by %d %d" % (w, self.number(), self.number()),
            "click zoom %s" % w,
            "click close %s" % w,
            "click title %s" % w,
        ])]

    def zoom(self):
        r = self.r
        size = r.choice([(0, 0), (1, 1), (1, 0), (0, 1), (2, 3), (50, 80), (-60, -40), (3000, 3000),
                         (-3000, 2000), (r.randint(-700, 700), r.randint(-700, 700))])
        h, v = r.randint(-10, 700), r.randint(-10, 700)
        lines = [r.choice(["menu \"Window\" \"Zoom In\"", "menu \"Window\" \"Zoom Out\"", "key cmd+[", "key cmd+]"])]
        mods = "shift " if r.random() < 0.2 else ""
        lines.append("drag %scontent plot %d %d by %d %d" % (mods, h, v, size[0], size[1]))
        # The wheel, wild turns too, and taking the zooms back.
        for _ in range(r.randint(0, 3)):
            lines.append("wheel %s %d" % (self.place(), r.choice([1, -1, 3, -40, 100000, -100000])))
        if r.random() < 0.3:
            lines.append("repeat %d key %s" % (r.choice([1, 5, 120]), r.choice(["cmd+z", "shift+cmd+z"])))
        return lines

    def dialog(self):
        r = self.r
        title, item = r.choice(self.dialog_items)
        lines = ["menu %s %s" % (quote(title), quote(item))]
        for _ in range(r.randint(0, 4)):
            what = r.random()
            if what < 0.6:
                field = str(r.randint(1, 5))
                lines.append("dialog set %s %s" % (field, quote(r.choice(HOSTILE_TEXTS))))
            elif what < 0.7:
                lines.append("key tab")
            elif what < 0.8:
                lines.append("type %s" % quote(r.choice(TYPEABLE_TEXTS)))
            elif what < 0.9:
                lines.append("dialog value %d" % r.choice([0, 1, 2, -1, 100000]))
            else:
                lines.append("dialog \"Colour…\"")
                lines.append(self.colour_answer())
        lines.append(r.choice(["dialog ok", "dialog ok", "dialog cancel", "key return", "key escape", "key cmd+.",
                               "click content front 10 10"]))
        if r.random() < 0.3:
            lines.append(r.choice(["sheet ok", "sheet cancel"]))
        return lines

    def colour_answer(self):
        r = self.r
        return r.choice(["color #%06x" % r.randint(0, 0xFFFFFF), "color #000000", "color #ffffff", "color ok",
                         "color cancel"])

    def colour(self):
        item = self.r.choice(["Map Colour…", "Background Colour…"])
        return ["menu \"Window\" %s" % quote(item), self.colour_answer()]

    def clipboard(self):
        r = self.r
        lines = [r.choice([
            "clipboard text %s" % quote(r.choice(HOSTILE_TEXTS)),
            "clipboard text %s" % quote("\n".join(r.choice(HOSTILE_TEXTS) for _ in range(r.randint(1, 30)))),
            "clipboard image image.png",
            "clipboard image empty.png",
            "clipboard clear",
        ])]
        if r.random() < 0.5:
            lines.append("menu \"Window\" \"Text Window\"")
        lines.append("menu \"Edit\" %s" % quote(r.choice(["Paste", "Copy", "Cut", "Clear", "Paste"])))
        return lines

    def windows(self):
        r = self.r
        n = r.choice([1, 2, 5, 12])
        return [r.choice(["repeat %d menu \"File\" \"New Plot\"" % n, "repeat %d key cmd+n" % n])]

    def alert(self):
        # The log holds 32K: filling it opens an alert.
        return [self.r.choice(["repeat 400 key r", "alert ok", "alert cancel"])]

    def other(self):
        r = self.r
        return [r.choice(["wait %s" % r.choice(["0", "0.5", "3"]), "print all", "snapshot plot snap.png",
                          "screenshot screen.png", "clipboard save clip.png", "press cmd", "release cmd",
                          "menu \"Window\" \"Next Plot\""])]

    def unit(self):
        kinds = [(self.menu, 25), (self.key, 14), (self.mouse, 14), (self.window_parts, 8), (self.zoom, 8),
                 (self.dialog, 10), (self.colour, 4), (self.clipboard, 5), (self.windows, 3), (self.alert, 1),
                 (self.other, 4)]
        total = sum(w for _, w in kinds)
        x = self.r.uniform(0, total)
        for make, weight in kinds:
            if x < weight:
                return make()
            x -= weight
        return kinds[0][0]()

    def body(self, steps):
        lines = []
        while len(lines) < steps:
            lines += self.unit()
        return lines


HEADER = ["tolerant", "timeout 1"]
# Whatever is open is answered before the quit, so that the session ends
# from the event loop.
EPILOGUE = ["up 500 400", "release shift", "release cmd", "color cancel", "alert cancel", "sheet cancel", "sheet ok",
            "dialog cancel", "alert ok", "sheet ok", "dialog cancel", "quit", "expect exit"]


def script_text(seed, body):
    return "\n".join(["# random session, seed %d" % seed] + HEADER + body + EPILOGUE) + "\n"


def sanitizer_environment():
    env = dict(os.environ)
    env["QT_QPA_PLATFORM"] = "offscreen"
    sup = SANITIZER_SUPPRESSIONS
    # As tests/sanitizers/env.sh, which says why the interception is off.
    env.setdefault("ASAN_OPTIONS",
                   "detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0:suppressions=%s/asan.supp" % sup)
    env.setdefault("LSAN_OPTIONS", "suppressions=%s/lsan.supp:print_suppressions=0" % sup)
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1:suppressions=%s/ubsan.supp" % sup)
    return env


SANITIZER_MARKS = ["ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "SUMMARY: UndefinedBehavior"]


def run_script(vantor, text, work, timeout, memory_mb):
    """Runs one script; returns (kind, detail) where kind is None on a pass."""
    path = os.path.join(work, "session.vs")
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    config = os.path.join(work, "config")
    shutil.rmtree(config, ignore_errors=True)
    env = sanitizer_environment()
    env["XDG_CONFIG_HOME"] = config
    env["VANTOR_SCRIPT_OUT"] = os.path.join(work, "out")
    out_path = os.path.join(work, "output.txt")
    with open(out_path, "w+b") as out:
        proc = subprocess.Popen([vantor, "--script", path, "--desktop", "1024x768", "--virtual-clock"],
                                stdout=out, stderr=subprocess.STDOUT, env=env, start_new_session=True)
        start = time.monotonic()
        kind = None
        peak = 0
        while proc.poll() is None:
            rss = resident_mb(proc.pid)
            peak = max(peak, rss)
            if rss > memory_mb:
                kind = "runaway memory (%d MB resident, limit %d MB)" % (rss, memory_mb)
            elif time.monotonic() - start > timeout:
                kind = "hang (no end within %d s)" % timeout
            if kind:
                os.killpg(proc.pid, signal.SIGKILL)
                proc.wait()
                break
            time.sleep(0.1)
        out.seek(0)
        output = out.read().decode("utf-8", "replace")
    if kind is None:
        if any(mark in output for mark in SANITIZER_MARKS):
            kind = "sanitizer report"
        elif proc.returncode < 0:
            kind = "crash (signal %d)" % -proc.returncode
        elif proc.returncode != 0:
            kind = "exit status %d" % proc.returncode
    return kind, output


def resident_mb(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) // 1024
    except OSError:
        pass
    return 0


def shrink(vantor, seed, body, kind, work, args, deadline):
    """The shortest prefix of the body that fails the same way, by bisection,
    then with single steps taken out while the time lasts."""
    def fails(candidate):
        found, _ = run_script(vantor, script_text(seed, candidate), work, args.timeout, args.memory)
        return found is not None and found.split(" (")[0] == kind.split(" (")[0]

    lo, hi = 0, len(body)  # body[:hi] fails; body[:lo] is not known to
    while lo < hi and time.monotonic() < deadline:
        mid = (lo + hi) // 2
        if fails(body[:mid]):
            hi = mid
        else:
            lo = mid + 1
    prefix = body[:hi]
    i = len(prefix) - 2
    while i >= 0 and time.monotonic() < deadline:
        candidate = prefix[:i] + prefix[i + 1:]
        if fails(candidate):
            prefix = candidate
        i -= 1
    return prefix


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--vantor", help="the program to run (a sanitizer build)")
    parser.add_argument("--seed", type=int, action="append", help="run this seed only (may repeat)")
    parser.add_argument("--print", type=int, metavar="SEED", help="print the script of a seed and stop")
    parser.add_argument("--steps", type=int, default=100, help="steps a session (default 100)")
    parser.add_argument("--timeout", type=int, default=90, help="seconds a session may take (default 90)")
    parser.add_argument("--memory", type=int, default=3000, help="resident MB a session may use (default 3000)")
    parser.add_argument("--budget", type=int, default=240,
                        help="seconds after which no further fixed seed starts (default 240); the new seed always runs")
    parser.add_argument("--jobs", type=int, default=2, help="sessions run side by side (default 2)")
    parser.add_argument("--shrink-time", type=int, default=150, help="seconds for shrinking a failure (default 150)")
    args = parser.parse_args()

    menus = read_menus()
    if args.print is not None:
        sys.stdout.write(script_text(args.print, Generator(args.print, menus).body(args.steps)))
        return 0
    if not args.vantor:
        parser.error("--vantor is needed to run sessions")
    new_seed = int(time.time() * 1000) % 1000000007
    seeds = args.seed or FIXED_SEEDS + [new_seed]
    if not args.seed:
        print("random sessions: fixed seeds %s and the new seed %d" % (FIXED_SEEDS, new_seed), flush=True)
    began = time.monotonic()
    work = tempfile.mkdtemp(prefix="vantor-sessions-")

    def run_seed(seed):
        """One seed in a folder of its own, so that sessions run side by side."""
        if not args.seed and seed != new_seed and time.monotonic() - began > args.budget:
            return seed, None, "skipped", None, 0.0
        folder = os.path.join(work, "seed-%d" % seed)
        os.makedirs(folder)
        shutil.copy(IMAGE, os.path.join(folder, "image.png"))
        open(os.path.join(folder, "empty.png"), "wb").close()
        body = Generator(seed, menus).body(args.steps)
        start = time.monotonic()
        kind, output = run_script(args.vantor, script_text(seed, body), folder, args.timeout, args.memory)
        return seed, body, kind, output, time.monotonic() - start

    failures = []
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            for future in concurrent.futures.as_completed([pool.submit(run_seed, seed) for seed in seeds]):
                seed, body, kind, output, took = future.result()
                if kind == "skipped":
                    print("session seed %d: not run, the budget of %d s is spent" % (seed, args.budget), flush=True)
                elif kind is None:
                    print("session seed %d: passed, %d steps, %.1f s" % (seed, len(body), took), flush=True)
                else:
                    print("session seed %d: FAILED: %s after %.1f s\n%s" % (seed, kind, took, output.strip()),
                          flush=True)
                    failures.append((seed, body, kind))
        # Shrinking runs one session at a time, after the others are done.
        for seed, body, kind in sorted(failures):
            folder = os.path.join(work, "seed-%d" % seed)
            prefix = shrink(args.vantor, seed, body, kind, folder, args, time.monotonic() + args.shrink_time)
            print("\nseed %d, shortest failing prefix (%d of %d steps); replay with\n"
                  "  %s --vantor %s --steps %d --seed %d\n---\n%s---" %
                  (seed, len(prefix), len(body), sys.argv[0], args.vantor, args.steps, seed,
                   script_text(seed, prefix)),
                  flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    failed = len(failures)
    print("random sessions: %d of %d failed" % (failed, len(seeds)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
