"""Pictures from the `vantor render` program, run in a child process so that
the module itself needs no window system, Qt or OpenGL. The picture is the
program's own, pixel for pixel."""

import os
import shutil
import struct
import subprocess
import tempfile
import zlib

import numpy as np


def program():
    """The `vantor` program: $VANTOR_PROGRAM, else the one installed or built
    with this module, else the first on PATH."""
    given = os.environ.get("VANTOR_PROGRAM")
    if given:
        return given
    here = os.path.dirname(os.path.abspath(__file__))
    # Built: build/python/vantor/ beside build/vantor. Installed:
    # PREFIX/lib/python3/dist-packages/vantor/ beside PREFIX/bin/vantor.
    folder = here
    for _ in range(5):
        folder = os.path.dirname(folder)
        for candidate in (os.path.join(folder, "vantor"), os.path.join(folder, "bin", "vantor")):
            if os.path.isfile(candidate) and os.access(candidate, os.X_OK):
                return candidate
    found = shutil.which("vantor")
    if found is None:
        raise FileNotFoundError("vantor: the vantor program is neither beside the module nor on PATH "
                                "(set VANTOR_PROGRAM to it)")
    return found


def _option_words(name, value):
    option = "--" + name.replace("_", "-")
    if isinstance(value, bool):
        return [option, "on" if value else "off"]
    if isinstance(value, (tuple, list)):
        return [option] + [repr(float(v)) if isinstance(v, float) else str(v) for v in value]
    if isinstance(value, float):
        return [option, repr(value)]
    return [option, str(value)]


def render(plot="cobweb", size=(700, 700), **options):
    """Draws one plot as `vantor render` does and returns its Picture.

    Every option of `vantor render` is a keyword, its dashes as underscores:
    map, formula, nu, x_range, mu_range, critical_point, mu, n, t, x0, omega,
    bounds (XMIN, XMAX, YMIN, YMAX), axes, square, critical, shade (True or
    False), color and background ('#rrggbb'), pattern, plane, transient,
    averaged. A bad value raises ValueError with render's own message."""
    words = [program(), "render", "--plot", str(plot)]
    if not (isinstance(size, (tuple, list)) and len(size) == 2):
        raise ValueError("size: expected (WIDTH, HEIGHT), found '%s'" % (size,))
    words += ["--size", "%sx%s" % (size[0], size[1])]
    for name, value in options.items():
        if value is not None:
            words += _option_words(name, value)
    words += ["-o", "-"]
    return Picture(_run(words))


def _run(words):
    """Runs `vantor render` and returns its standard output; its status 2
    raises ValueError with its message."""
    done = subprocess.run(words, stdout=subprocess.PIPE, stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
    message = done.stderr.decode("utf-8", "replace").strip()
    if done.returncode == 2:
        raise ValueError(message)
    if done.returncode == 130:
        raise KeyboardInterrupt
    if done.returncode != 0:
        raise RuntimeError("vantor render ended with status %d: %s" % (done.returncode, message))
    return done.stdout


class Picture:
    """A PNG picture: shown inline by Jupyter, saved, or read as an array."""

    def __init__(self, png):
        if not png.startswith(b"\x89PNG\r\n\x1a\n"):
            raise ValueError("not a PNG picture")
        self.png = bytes(png)
        self.width, self.height = struct.unpack(">II", self.png[16:24])

    def _repr_png_(self):
        return self.png

    def __repr__(self):
        return "<vantor.Picture %dx%d>" % (self.width, self.height)

    def save(self, path):
        """Writes the PNG bytes to path; to a path ending in .svg or .pdf (in
        any case), the same picture as SVG or PDF, drawn again from the plot
        the PNG carries by `vantor render --from`."""
        path = os.fspath(path)
        if os.path.splitext(path)[1].lower() not in (".svg", ".pdf"):
            with open(path, "wb") as out:
                out.write(self.png)
            return
        with tempfile.TemporaryDirectory() as folder:
            source = os.path.join(folder, "picture.png")
            with open(source, "wb") as out:
                out.write(self.png)
            _run([program(), "render", "--from", source, "-o", path])

    def to_numpy(self):
        """The pixels as a (height, width, channels) array of uint8."""
        return _decode_png(self.png)


def _decode_png(png):
    pos = 8
    header = None
    data = []
    while pos < len(png):
        (length,) = struct.unpack(">I", png[pos:pos + 4])
        kind = png[pos + 4:pos + 8]
        body = png[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            data.append(body)
        elif kind == b"IEND":
            break
    width, height, depth, color_type, _, _, interlace = header
    channels = {0: 1, 2: 3, 4: 2, 6: 4}.get(color_type)
    if depth != 8 or channels is None or interlace != 0:
        raise ValueError("only 8-bit non-interlaced grey or RGB(A) PNG pictures are read")
    raw = np.frombuffer(zlib.decompress(b"".join(data)), dtype=np.uint8)
    stride = width * channels
    raw = raw.reshape(height, stride + 1)
    out = np.zeros((height, stride), dtype=np.uint8)
    previous = np.zeros(stride, dtype=np.int32)
    for y in range(height):
        kind = raw[y, 0]
        line = raw[y, 1:].astype(np.int32)
        if kind == 0:
            row = line
        elif kind == 1:
            row = np.cumsum(line.reshape(width, channels), axis=0).reshape(stride) & 0xFF
        elif kind == 2:
            row = (line + previous) & 0xFF
        elif kind in (3, 4):
            row = _sequential_filter(kind, line.tolist(), previous.tolist(), channels)
        else:
            raise ValueError("a PNG row with an unknown filter %d" % kind)
        out[y] = row
        previous = np.asarray(row, dtype=np.int32)
    return out.reshape(height, width, channels)


def _sequential_filter(kind, line, up, channels):
    row = [0] * len(line)
    for i, value in enumerate(line):
        a = row[i - channels] if i >= channels else 0
        b = up[i]
        if kind == 3:
            row[i] = (value + ((a + b) >> 1)) & 0xFF
        else:
            c = up[i - channels] if i >= channels else 0
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            predictor = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
            row[i] = (value + predictor) & 0xFF
    return row
