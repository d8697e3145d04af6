#!/usr/bin/env python3
"""Double-double results against exact rational arithmetic.

Runs the probe program (argument 1) on seeded random operands and compares
each result with the exact value: sums, differences, products and quotients
with fractions.Fraction; square roots through the exact square; exp, log,
sin, cos and atan with 60-digit decimals; decimal text read and written.
Exits 1 with the cases that miss their bound.
"""
import random
import subprocess
import sys
from decimal import Decimal, getcontext
from fractions import Fraction

getcontext().prec = 60
EPS2 = Fraction(1, 2 ** 104)  # a few units of double-double's last place


def dd_random(rng, low_exp, high_exp):
    hi = rng.uniform(1, 2) * 2.0 ** rng.randint(low_exp, high_exp) * rng.choice((-1, 1))
    lo = hi * 2.0 ** -53 * rng.uniform(-0.5, 0.5)
    s = hi + lo
    return s, lo - (s - hi)


def exact(hi, lo):
    return Fraction(hi) + Fraction(lo)


def dec(f):
    return Decimal(f.numerator) / Decimal(f.denominator)


def series_sin(x):
    total, term, k = Decimal(0), x, 1
    while abs(term) > Decimal(10) ** -58:
        total += term
        term = -term * x * x / ((k + 1) * (k + 2))
        k += 2
    return total


def series_cos(x):
    total, term, k = Decimal(0), Decimal(1), 0
    while abs(term) > Decimal(10) ** -58:
        total += term
        term = -term * x * x / ((k + 1) * (k + 2))
        k += 2
    return total


def series_atan(x):
    # atan x = 2 atan(x / (1 + sqrt(1 + x^2))) until small, then the series.
    halvings = 0
    while abs(x) > Decimal("0.1"):
        x = x / (1 + (1 + x * x).sqrt())
        halvings += 1
    total, term, k = Decimal(0), x, 1
    while abs(term) > Decimal(10) ** -58:
        total += term / k
        term = -term * x * x
        k += 2
    return total * 2 ** halvings


def main():
    probe = sys.argv[1]
    rng = random.Random(20261213)
    cases = []  # (line, check(result text) -> error or None)

    def arithmetic(op, fn):
        for _ in range(300):
            a = dd_random(rng, -30, 30)
            b = dd_random(rng, -30, 30)
            if op in ("add", "sub") and rng.random() < 0.3:
                b = (a[0] * (1 + 2.0 ** -40), b[1])  # near cancellation
            want = fn(exact(*a), exact(*b))

            def check(out, want=want):
                hi, lo = (float.fromhex(t) for t in out.split())
                err = abs(exact(hi, lo) - want)
                return None if err <= EPS2 * abs(want) else f"relative error {float(err / abs(want)):.3g}"

            cases.append((f"{op} {a[0].hex()} {a[1].hex()} {b[0].hex()} {b[1].hex()}", check))

    arithmetic("add", lambda a, b: a + b)
    arithmetic("sub", lambda a, b: a - b)
    arithmetic("mul", lambda a, b: a * b)
    arithmetic("div", lambda a, b: a / b)

    for _ in range(200):
        a = dd_random(rng, -40, 40)
        a = (abs(a[0]), abs(a[1]) if a[0] > 0 else -abs(a[1]))
        a = (abs(a[0]), a[1] if a[0] >= 0 else -a[1])
        x = exact(*a)

        def check(out, x=x):
            hi, lo = (float.fromhex(t) for t in out.split())
            r = exact(hi, lo)
            err = abs(r * r - x) / (2 * x)  # the root's relative error, to first order
            return None if err <= EPS2 else f"relative error {float(err):.3g}"

        cases.append((f"sqrt {a[0].hex()} {a[1].hex()}", check))

    def function(op, low, high, fn, absolute=False):
        for _ in range(150):
            hi = rng.uniform(low, high)
            lo = hi * 2.0 ** -53 * rng.uniform(-0.5, 0.5)
            s = hi + lo
            a = (s, lo - (s - hi))
            want = fn(dec(exact(*a)))

            def check(out, want=want):
                hi, lo = (float.fromhex(t) for t in out.split())
                got = Decimal(hi) + Decimal(lo)
                scale = max(abs(want), Decimal(1)) if absolute else abs(want)
                err = abs(got - want) / scale
                return None if err <= Decimal("1e-30") else f"error {err:.3g}"

            cases.append((f"{op} {a[0].hex()} {a[1].hex()}", check))

    function("exp", -50, 50, lambda x: x.exp())
    function("log", 1e-5, 1e5, lambda x: x.ln())
    function("sin", -20, 20, series_sin, absolute=True)
    function("cos", -20, 20, series_cos, absolute=True)
    function("atan", -50, 50, series_atan)

    for _ in range(200):
        digits = "".join(rng.choice("0123456789") for _ in range(32)).lstrip("0") or "1"
        exponent = rng.randint(-25, 25)
        text = f"{digits[0]}.{digits[1:]}e{exponent}"
        want = Fraction(Decimal(text))

        def check(out, want=want):
            if out == "refused":
                return "refused"
            hi, lo = (float.fromhex(t) for t in out.split())
            err = abs(exact(hi, lo) - want)
            return None if err <= EPS2 * abs(want) else f"relative error {float(err / want):.3g}"

        cases.append((f"parse {text}", check))

    for _ in range(200):
        a = dd_random(rng, -60, 60)
        x = exact(*a)
        digits = rng.randint(5, 31)

        def check(out, x=x, digits=digits):
            got = Fraction(Decimal(out))
            e = Decimal(abs(dec(x))).adjusted()
            unit = Fraction(10) ** (e - digits + 1)
            err = abs(got - x)
            # Half a unit of the last digit shown, and the rounding of the way there.
            return None if err <= unit / 2 + EPS2 * abs(x) else f"off by {float(err / unit):.3g} units"

        cases.append((f"format {a[0].hex()} {a[1].hex()} {digits}", check))

    result = subprocess.run([probe], input="\n".join(line for line, _ in cases) + "\n",
                            capture_output=True, text=True, check=True)
    outputs = result.stdout.splitlines()
    if len(outputs) != len(cases):
        print(f"expected {len(cases)} results, found {len(outputs)}")
        return 1
    failures = []
    for (line, check), out in zip(cases, outputs):
        problem = check(out)
        if problem:
            failures.append(f"{line} -> {out}: {problem}")
    for f in failures[:20]:
        print(f)
    print(f"{len(cases) - len(failures)} of {len(cases)} results within their bounds")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
