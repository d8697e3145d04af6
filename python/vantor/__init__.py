"""Vantor's one-dimensional maps in Python.

The numbers of every plot as numpy arrays, computed by Vantor's core with the
arithmetic of `vantor render --data` (docs/python.md), and pictures drawn by
the `vantor render` program itself.

    >>> import vantor
    >>> mu, x = vantor.bifurcation(mu=(2.8, 4))
"""

from ._core import (  # noqa: F401
    FormulaError,
    Map,
    bifurcation,
    density,
    exit_time,
    families,
    feigenbaum,
    lyapunov,
    orbit,
    plane,
    superstable,
    tongues,
)
from ._render import Picture, program, render  # noqa: F401

__all__ = [
    "FormulaError", "Map", "Picture", "bifurcation", "density", "exit_time", "families", "lyapunov",
    "orbit", "plane", "program", "render", "superstable", "tongues", "feigenbaum",
]
