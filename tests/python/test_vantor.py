"""The Python module against the program: its arrays are the numbers of
`vantor render --data` bit for bit, its errors are render's, Ctrl+C stops
it, and its pictures are render's pictures. VANTOR_PROGRAM names the
program; PYTHONPATH has the module."""

import io
import os
import signal
import subprocess
import sys
import textwrap

import numpy as np
import pytest

import vantor

PROGRAM = os.environ.get("VANTOR_PROGRAM") or vantor.program()


def render_csv(*args):
    done = subprocess.run([PROGRAM, "render", *args, "--data", "-"], capture_output=True, text=True)
    assert done.returncode == 0, "expected render to write the CSV, found status %d: %s" % (
        done.returncode, done.stderr)
    header, _, body = done.stdout.partition("\n")
    return header, np.loadtxt(io.StringIO(body), delimiter=",", ndmin=2)


def render_error(*args):
    done = subprocess.run([PROGRAM, "render", *args, "--data", "-"], capture_output=True, text=True)
    assert done.returncode == 2, "expected status 2 for %s, found %d" % (args, done.returncode)
    return done.stderr.strip().removeprefix("vantor render: ")


def assert_same_numbers(found, expected, what):
    found = np.asarray(found, dtype=np.float64)
    expected = np.asarray(expected, dtype=np.float64)
    assert found.shape == expected.shape, "%s: expected shape %s, found %s" % (what, expected.shape, found.shape)
    same = (found == expected) | (np.isnan(found) & np.isnan(expected))
    same &= (np.signbit(found) == np.signbit(expected)) | np.isnan(found)
    if not same.all():
        k = np.flatnonzero(~same.ravel())[0]
        pytest.fail("%s: %d numbers differ; the first at %d: expected %r, found %r" % (
            what, (~same).sum(), k, expected.ravel()[k], found.ravel()[k]))


# Each case: render's options, the module's call, and the CSV's columns the
# call's arrays are.
SWEEPS = [
    ("cobweb", ["--plot", "cobweb", "--mu", "3.83", "--t", "200", "--x0", "0.2", "--n", "2"],
     lambda: (vantor.orbit(mu=3.83, t=200, x0=0.2, n=2),), [1]),
    ("bifurcation", ["--plot", "bifurcation", "--size", "40x16", "--t", "60", "--bounds", "2.8", "4", "0", "1"],
     lambda: vantor.bifurcation(mu=(2.8, 4), columns=40, t=60), [0, 1]),
    ("bifurcation defaults", ["--plot", "bifurcation"], lambda: vantor.bifurcation(), [0, 1]),
    ("bifurcation power", ["--map", "cubic", "--plot", "bifurcation", "--size", "19x16", "--t", "45", "--n", "3",
                           "--x0", "0.3"],
     lambda: vantor.bifurcation(map="cubic", columns=19, t=45, n=3, x0=0.3), [0, 1]),
    ("lyapunov", ["--map", "cubic", "--plot", "lyapunov", "--size", "64x16", "--t", "300"],
     lambda: vantor.lyapunov(map="cubic", columns=64, t=300), [0, 1]),
    ("density", ["--map", "circle", "--omega", "0.3", "--plot", "density", "--size", "64x16", "--t", "5000",
                 "--bounds", "0", "1", "0", "100"],
     lambda: vantor.density(map="circle", omega=0.3, x=(0, 1), columns=64, t=5000), [0, 1]),
    ("exit-time", ["--map", "tent", "--mu", "2.2", "--plot", "exit-time", "--size", "48x16"],
     lambda: vantor.exit_time(map="tent", mu=2.2, columns=48), [0, 1]),
    ("formula lyapunov", ["--formula", "mu*sin(pi*x)", "--mu-range", "0", "1", "--x-range", "0", "1",
                          "--plot", "lyapunov", "--size", "32x16", "--t", "200"],
     lambda: vantor.lyapunov(formula="mu*sin(pi*x)", mu_range=(0, 1), x_range=(0, 1), columns=32, t=200), [0, 1]),
    ("formula bifurcation", ["--formula", "x*x + mu", "--nu", "0.5", "--mu-range", "-2", "0.25",
                             "--x-range", "-2", "2", "--plot", "bifurcation", "--size", "24x16", "--t", "40"],
     lambda: vantor.bifurcation(formula="x*x + mu", nu=0.5, mu_range=(-2, 0.25), x_range=(-2, 2),
                                columns=24, t=40), [0, 1]),
]


@pytest.mark.parametrize("name,args,call,columns", SWEEPS, ids=[c[0] for c in SWEEPS])
def test_sweeps_equal_the_csv(name, args, call, columns):
    _, csv = render_csv(*args)
    arrays = call()
    for array, column in zip(arrays, columns):
        assert_same_numbers(array, csv[:, column], "%s column %d" % (name, column))


PLANES = [
    ("plane", ["--plot", "plane", "--pattern", "AABAB", "--size", "24x20", "--t", "300", "--bounds", "2", "4", "2", "4"],
     lambda: vantor.plane(pattern="AABAB", a=(2, 4), b=(2, 4), size=(24, 20), t=300)),
    ("plane steps", ["--map", "cosine", "--plot", "plane", "--size", "16x18", "--transient", "7", "--averaged", "90"],
     lambda: vantor.plane(map="cosine", size=(16, 18), transient=7, averaged=90)),
    ("tongues", ["--map", "circle", "--plot", "plane", "--plane", "tongues", "--size", "20x16", "--t", "200"],
     lambda: vantor.tongues(size=(20, 16), t=200)),
    ("formula plane", ["--formula", "mu*x*(1-x)", "--nu", "0.25", "--plot", "plane", "--size", "17x16",
                       "--t", "100"],
     lambda: vantor.plane(formula="mu*x*(1-x)", nu=0.25, size=(17, 16), t=100)),
]


@pytest.mark.parametrize("name,args,call", PLANES, ids=[c[0] for c in PLANES])
def test_planes_equal_the_csv_row_by_row_from_the_top(name, args, call):
    _, csv = render_csv(*args)
    values = call()
    height, width = values.shape
    assert_same_numbers(values.ravel(), csv[:, 2], name + " values")
    # The rows go from the top: b falls from row to row, a grows along one.
    assert_same_numbers(np.tile(csv[:width, 0], height), csv[:, 0], name + " a along each row")
    assert csv[0, 1] > csv[-1, 1], "%s: expected the first row at the top, found b %r then %r" % (
        name, csv[0, 1], csv[-1, 1])


# Independent columns against a plain loop over them: each column from x0,
# t // 10 transient calls of f, then t points, f being n steps of Map.f.
INDEPENDENT = [
    ("logistic", {}, {"columns": 700}),
    ("few columns", {}, {"mu": (2.8, 4), "columns": 21, "t": 33, "x0": 0.2}),
    ("power", {"map": "cubic"}, {"columns": 17, "t": 40, "n": 3}),
    ("no transient", {"map": "cosine"}, {"columns": 30, "t": 9}),
    ("formula", {"formula": "mu*x*x - nu", "nu": 0.5}, {"mu": (0, 2), "columns": 16, "t": 25}),
    ("escaping", {}, {"mu": (3.9, 4.3), "columns": 23, "t": 60}),
    ("huge power", {}, {"mu": (3.2, 3.6), "columns": 16, "t": 3, "n": 20000}),
]


@pytest.mark.parametrize("name,map_args,args", INDEPENDENT, ids=[c[0] for c in INDEPENDENT])
def test_independent_columns_equal_a_loop_over_columns(name, map_args, args):
    mus, xs = vantor.bifurcation(carry=False, **map_args, **args)
    family = vantor.Map(**map_args)
    t = args.get("t", 500)
    columns = args["columns"]
    mu = mus[::t] if t else np.array([])
    assert mus.shape == xs.shape == (columns * t,), "expected %d points, found %s" % (columns * t, xs.shape)
    assert_same_numbers(mus, np.repeat(mu, t), name + ": each column's mu, t times")
    # The columns are render's, whose mu the carried diagram has.
    assert_same_numbers(mus, vantor.bifurcation(**map_args, **args)[0], name + ": the columns' mu")
    start = args.get("x0", family.x0)
    # Map.f steps each column's x at its own mu, elementwise.
    expected = np.empty((columns, t))
    x = np.full(columns, start)
    for i in range(t // 10 + t):
        if i >= t // 10:
            expected[:, i - t // 10] = x
        for _ in range(args.get("n", 1)):
            x = family.f(x, mu)
    assert_same_numbers(xs, expected.ravel(), name + " points")


def test_independent_columns_equal_the_numpy_loop():
    # The numpy loop records the point after each step, the module the point
    # before it: the same orbit one place on. Equal to the last bit.
    width, t = 700, 500
    mus, xs = vantor.bifurcation(carry=False)
    mu = mus[::t]
    assert_same_numbers(mus, vantor.bifurcation()[0], "the columns' mu")
    x = np.full(width, 0.5)
    for _ in range(t // 10):
        x = mu * x * (1 - x)
    first = x.copy()
    numpy_xs = np.empty((t, width))
    for i in range(t):
        x = mu * x * (1 - x)
        numpy_xs[i] = x
    ours = xs.reshape(width, t)
    assert_same_numbers(ours[:, 0], first, "the point after the transient")
    assert_same_numbers(ours[:, 1:], numpy_xs[:-1].T, "numpy's points")


def test_carried_and_independent_columns_differ():
    carried = vantor.bifurcation(mu=(3.5, 4), columns=16, t=50)[1]
    independent = vantor.bifurcation(mu=(3.5, 4), columns=16, t=50, carry=False)[1]
    assert not np.array_equal(carried, independent), "expected carry=False to start each column anew"


# Bad values: the module names its argument where render names its option,
# and says the rest in render's words.
ERRORS = [
    (vantor.orbit, {"t": -1}, "t", ["--t", "-1"], "--t"),
    (vantor.orbit, {"n": 0}, "n", ["--n", "0"], "--n"),
    (vantor.orbit, {"mu": float("nan")}, "mu", ["--mu", "nan"], "--mu"),
    (vantor.orbit, {"x0": float("inf")}, "x0", ["--x0", "inf"], "--x0"),
    (vantor.orbit, {"map": "henon"}, "map", ["--map", "henon"], "--map"),
    (vantor.lyapunov, {"formula": "x", "mu_range": (4, 0)}, "mu_range",
     ["--formula", "x", "--mu-range", "4", "0"], "--mu-range"),
    (vantor.lyapunov, {"formula": "x", "x_range": (0, 1e-320)}, "x_range",
     ["--formula", "x", "--x-range", "0", "1e-320"], "--x-range"),
    (vantor.plane, {"pattern": "ABC"}, "pattern", ["--plot", "plane", "--pattern", "ABC"], "--pattern"),
    (vantor.plane, {"averaged": 0}, "averaged", ["--plot", "plane", "--averaged", "0"], "--averaged"),
    (vantor.plane, {"size": (8, 700)}, "size", ["--plot", "plane", "--size", "8x700"], "--size"),
]


@pytest.mark.parametrize("function,kwargs,name,args,option", ERRORS, ids=[e[2] + "-" + str(i) for i, e in enumerate(ERRORS)])
def test_bad_values_raise_value_error_with_renders_message(function, kwargs, name, args, option):
    expected = name + render_error(*args).removeprefix(option)
    with pytest.raises(ValueError) as raised:
        function(**kwargs)
    assert str(raised.value) == expected, "expected %r, found %r" % (expected, str(raised.value))


@pytest.mark.parametrize("function,kwargs,message", [
    (vantor.orbit, {"omega": 0.2}, "omega: only the circle map has omega (give map='circle')"),
    (vantor.orbit, {"nu": 1}, "nu: only a formula has it (give formula)"),
    (vantor.orbit, {"map": "tent", "formula": "x"}, "formula: give either map or formula"),
    (vantor.bifurcation, {"columns": 8}, "columns: expected a whole number from 16 to 16384, found '8'"),
    (vantor.bifurcation, {"mu": (1, 1)}, "mu: expected LOW < HIGH"),
    (vantor.plane, {"a": (0, float("inf"))}, "a: expected a finite number, found 'inf'"),
    (vantor.orbit, {"t": 2.5}, "t: expected a whole number from 0 to 2147483647, found '2.5'"),
])
def test_arguments_of_the_module_alone_are_checked(function, kwargs, message):
    with pytest.raises(ValueError) as raised:
        function(**kwargs)
    assert str(raised.value) == message, "expected %r, found %r" % (message, str(raised.value))


def test_a_bad_formula_raises_formula_error_with_its_column():
    with pytest.raises(vantor.FormulaError) as raised:
        vantor.orbit(formula="mu*x*(1-x")
    error = raised.value
    assert isinstance(error, ValueError)
    assert error.formula == "mu*x*(1-x", "expected the formula's text, found %r" % error.formula
    expected = render_error("--formula", "mu*x*(1-x").removeprefix("--formula").lstrip(": ")
    assert str(error) == "formula: " + expected, "expected render's message, found %r" % str(error)
    assert "(column %d)" % error.column in str(error), "expected column %d in %r" % (error.column, str(error))
    assert error.column == 10, "expected the column after the text, 10, found %d" % error.column


def test_map_steps_and_slopes_over_arrays():
    logistic = vantor.Map("logistic")
    x = np.array([[0.1, 0.5], [0.9, 0.25]])
    assert_same_numbers(logistic.f(x, 3.5), 3.5 * x * (1 - x), "logistic f")
    assert_same_numbers(logistic.slope(x, 3.5), np.abs(3.5 * (1 - 2 * x)), "logistic slope")
    typed = vantor.Map(formula="mu*x*x - nu", nu=0.5)
    mu = np.array([1.0, 2.0, -3.0])
    assert_same_numbers(typed.f(0.5, mu), mu * 0.25 - 0.5, "formula f")
    assert_same_numbers(typed.slope(0.5, mu), np.abs(mu), "formula slope, the exact derivative's size")
    with pytest.raises(vantor.FormulaError):
        vantor.Map(formula="sin(")


def test_the_module_loads_no_window_system():
    import vantor._core as core
    libraries = subprocess.run(["ldd", core.__file__], capture_output=True, text=True, check=True).stdout
    for name in ("libQt", "libGL", "libEGL", "libX11", "libxcb", "libwayland", "libGLU"):
        assert name not in libraries, "expected no %s in the module's libraries, found:\n%s" % (name, libraries)


# The child sends itself SIGINT once the computation's worker threads are
# there, that is while it runs, and says where the KeyboardInterrupt came
# from. Without the stop each would take minutes or hours.
CHILD = textwrap.dedent("""
    import os, signal, sys, threading, time, vantor

    # The threads there are now (numpy's BLAS may have started some), then
    # the interrupter: a thread more means the computation's workers run.
    threads_before_call = len(os.listdir("/proc/self/task")) + 1

    def interrupt_once_running():
        while len(os.listdir("/proc/self/task")) <= threads_before_call:
            time.sleep(0.001)
        os.kill(os.getpid(), signal.SIGINT)

    threading.Thread(target=interrupt_once_running, daemon=True).start()
    try:
        CALL
    except KeyboardInterrupt as stop:
        frame = stop.__traceback__
        while frame.tb_next is not None:
            frame = frame.tb_next
        print(open(__file__).read().splitlines()[frame.tb_lineno - 1].strip())
        sys.exit(0)
    print("finished")
""")


@pytest.mark.parametrize("call", [
    "vantor.plane(size=(2000, 2000), t=1000000)",
    "vantor.bifurcation(columns=2000, t=1000, n=10000, carry=False)",
])
def test_ctrl_c_stops_a_long_computation_on_threads(tmp_path, call):
    script = tmp_path / "child.py"
    script.write_text(CHILD.replace("CALL", call))
    child = subprocess.run([sys.executable, str(script)], capture_output=True, text=True, timeout=120)
    assert child.returncode == 0, "expected KeyboardInterrupt caught, found status %d: %s" % (
        child.returncode, child.stderr)
    assert child.stdout.strip() == call, "expected the interrupt raised by %s, found it at %r" % (call, child.stdout)


def test_render_gives_the_programs_picture(tmp_path):
    options = ["--plot", "bifurcation", "--size", "64x48", "--t", "50", "--color", "#ff8000"]
    path = tmp_path / "program.png"
    subprocess.run([PROGRAM, "render", *options, "-o", str(path)], check=True)
    picture = vantor.render(plot="bifurcation", size=(64, 48), t=50, color="#ff8000")
    assert picture._repr_png_() == path.read_bytes(), "expected the program's PNG bytes"
    saved = tmp_path / "saved.png"
    picture.save(saved)
    assert saved.read_bytes() == path.read_bytes(), "expected save() to write the same bytes"
    again = tmp_path / "again.png"
    subprocess.run([PROGRAM, "render", "--from", str(saved), "-o", str(again)], check=True)
    assert again.read_bytes() == path.read_bytes(), "expected the picture to carry the plot it shows"
    pixels = picture.to_numpy()
    assert pixels.shape[:2] == (48, 64), "expected 48 rows of 64 pixels, found %s" % (pixels.shape,)
    colors = {tuple(p[:3]) for p in pixels.reshape(-1, pixels.shape[2])}
    assert (255, 255, 255) in colors and (255, 128, 0) in colors, "expected white and orange, found %s" % colors
    with pytest.raises(ValueError) as raised:
        vantor.render(plot="bifurcation", t=-1)
    expected = "vantor render: " + render_error("--t", "-1")
    assert str(raised.value) == expected, "expected render's message, found %r" % str(raised.value)


@pytest.mark.parametrize("kwargs, period, mu, expected", [
    ({}, 2, 3.2, "3.2360679774997896964091736687313"),  # 1 + sqrt 5
    ({}, 3, 3.83, "3.8318740552833155684103627755"),
    ({"formula": "mu*sin(pi*x)", "critical_point": "0.5"}, 1, 0.4, "0.5"),
])
def test_superstable_parameters_to_thirty_digits(kwargs, period, mu, expected):
    from decimal import Decimal
    found = vantor.superstable(period, mu, **kwargs)
    assert isinstance(found, Decimal), "expected a decimal.Decimal, found %r" % (found,)
    assert abs(found - Decimal(expected)) < Decimal("1e-28"), "expected %s, found %s" % (expected, found)


def test_feigenbaum_constants_of_the_logistic_and_the_sine_map():
    from decimal import Decimal
    logistic = vantor.feigenbaum(14)
    assert len(logistic["R"]) == 15, "expected R_0 to R_14, found %d" % len(logistic["R"])
    for k, published in [(1, "3.2360679775"), (2, "3.4985616993"), (3, "3.5546408628")]:
        assert abs(logistic["R"][k] - Decimal(published)) < Decimal("5e-11"), (
            "R_%d: expected %s, found %s" % (k, published, logistic["R"][k]))
    assert logistic["delta"][0] is None and logistic["delta"][14] is None, "expected no delta_0 and delta_14"
    assert abs(logistic["delta_limit"] - Decimal("4.669201609102990")) < Decimal("5e-9"), (
        "expected delta 4.669201609, found %s" % logistic["delta_limit"])
    assert abs(logistic["alpha_limit"] - Decimal("-2.502907875095892")) < Decimal("5e-9"), (
        "expected alpha -2.502907875, found %s" % logistic["alpha_limit"])
    sine = vantor.feigenbaum(12, formula="mu*sin(pi*x)", critical_point="0.5", search=(0, 1))
    assert abs(sine["delta_limit"] - Decimal("4.669201609102990")) < Decimal("5e-6"), (
        "expected the sine map's delta to 6 digits, found %s" % sine["delta_limit"])


@pytest.mark.parametrize("call, message", [
    (lambda: vantor.superstable(2, 3.2, formula="mu*x*(1-x)"), "critical_point: a formula needs its critical point"),
    (lambda: vantor.superstable(2, 3.2, critical_point="0.5"), "critical_point: only a formula has it"),
    (lambda: vantor.superstable(0, 3.2), "period: expected a whole number"),
    (lambda: vantor.superstable(2, 2.01), "has period 1, a divisor of 2"),
    (lambda: vantor.feigenbaum(0), "periods: expected a whole number"),
    (lambda: vantor.feigenbaum(21), "periods: expected a whole number from 1 to 20"),
    (lambda: vantor.feigenbaum(3, search=(2.5, 3)), "no superstable parameter of period 1"),
])
def test_analysis_errors_name_what_is_wrong(call, message):
    with pytest.raises(ValueError) as raised:
        call()
    assert message in str(raised.value), "expected %r in the message, found %r" % (message, str(raised.value))


@pytest.mark.parametrize("name, start", [("saved.svg", b"<?xml"), ("saved.PDF", b"%PDF-")])
def test_save_writes_svg_and_pdf_by_the_ending(tmp_path, name, start):
    options = ["--plot", "density", "--size", "64x48", "--t", "50", "--dpi", "192"]
    path = tmp_path / ("program" + os.path.splitext(name)[1])
    subprocess.run([PROGRAM, "render", *options, "-o", str(path)], check=True)
    picture = vantor.render(plot="density", size=(64, 48), t=50, dpi=192)
    saved = tmp_path / name
    picture.save(saved)
    data = saved.read_bytes()
    assert data.startswith(start), "expected %s to start with %r, found %r" % (name, start, data[:8])
    if start == b"<?xml":
        assert data == path.read_bytes(), "expected save() to write what render -o writes"
    else:
        # A PDF carries the moment it was made; its drawing is the same.
        assert len(data) == len(path.read_bytes()), "expected save() to write a PDF as long as render's"
