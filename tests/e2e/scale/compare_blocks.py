#!/usr/bin/env python3
"""Compares the window pictures of a run at scale factor 2 with those at 1.

Each pixel of a 1x picture is a 2 x 2 block of the 2x picture. Points are
drawn exactly as blocks of their 1x pixel; lines nearly so, as wide as
before (each colour of a plot covers four times the pixels); labels and the
log's text are drawn again at the finer resolution, so there some blocks are
not of one colour, which a picture merely doubled would never show. A
picture saved with File > Save Picture As… is the same at both, but for
the hinting of its labels.

usage: compare_blocks.py DIR_1X DIR_2X
"""
import struct
import sys
import zlib
from collections import Counter


def read_png(path):
    """(width, height, rows of (r, g, b) tuples) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s: not a PNG" % path)
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError("%s: expected 8-bit RGB(A) without interlace" % path)
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def blocks(one, two):
    """Counts of blocks: all four pixels the 1x colour; the 1x colour among
    them; not of one colour."""
    w1, h1, p1 = one
    w2, h2, p2 = two
    if (w2, h2) != (2 * w1, 2 * h1):
        raise SystemExit("expected a 2x picture of %d x %d, found %d x %d" % (2 * w1, 2 * h1, w2, h2))
    exact = contains = mixed = 0
    for y in range(h1):
        for x in range(w1):
            block = [p2[2 * y + dy][2 * x + dx] for dy in (0, 1) for dx in (0, 1)]
            colour = p1[y][x]
            exact += all(c == colour for c in block)
            contains += colour in block
            mixed += len(set(block)) > 1
    return w1 * h1, exact, contains, mixed


def weights(one, two):
    """The colours of at least 500 pixels at 1x whose 2x pixels are not
    four times as many, within a tenth: (colour, 1x count, 2x count)."""
    c1 = Counter(p for row in one[2] for p in row)
    c2 = Counter(p for row in two[2] for p in row)
    return [(c, n, c2[c]) for c, n in c1.items() if n >= 500 and not 0.9 <= c2[c] / (4.0 * n) <= 1.1]


# picture: least share of blocks exactly the 1x colour, least share holding
# it, whether some blocks must be finer than the 1x picture, and whether
# each colour keeps its weight.
EXPECTATIONS = {
    "bifurcation.png": (1.0, 1.0, False, True),
    "cobweb.png": (0.9, 0.999, False, True),
    "cobweb_axes.png": (0.9, 0.999, True, True),
    "text.png": (0.9, 0.95, True, False),
}


def main():
    one_dir, two_dir = sys.argv[1], sys.argv[2]
    failed = False
    for name, (exact_share, contains_share, finer, weighty) in EXPECTATIONS.items():
        one = read_png("%s/%s" % (one_dir, name))
        two = read_png("%s/%s" % (two_dir, name))
        total, exact, contains, mixed = blocks(one, two)
        print("%s: %d blocks, %d exactly the 1x colour, %d holding it, %d of more than one colour"
              % (name, total, exact, contains, mixed))
        if exact < exact_share * total:
            print("  expected at least %.1f%% of the blocks exactly the 1x colour, found %.3f%%"
                  % (100 * exact_share, 100.0 * exact / total))
            failed = True
        if contains < contains_share * total:
            print("  expected at least %.1f%% of the blocks holding the 1x colour, found %.3f%%"
                  % (100 * contains_share, 100.0 * contains / total))
            failed = True
        if finer and mixed == 0:
            print("  expected some blocks drawn finer than the 1x picture, found every block of one colour")
            failed = True
        for colour, n1, n2 in weights(one, two) if weighty else []:
            print("  expected colour #%02x%02x%02x on about %d pixels at 2x (four times %d), found %d"
                  % (colour + (4 * n1, n1, n2)))
            failed = True
    # Qt leaves fonts unhinted while it scales, so the saved picture's two
    # axis labels may differ by a few pixels; nothing else may.
    saved_one = read_png("%s/saved.png" % one_dir)
    saved_two = read_png("%s/saved.png" % two_dir)
    if saved_one[:2] != saved_two[:2]:
        print("saved.png: expected the same size at both scale factors, found %d x %d and %d x %d"
              % (saved_one[:2] + saved_two[:2]))
        failed = True
    else:
        width, height = saved_one[:2]
        differing = sum(saved_one[2][y][x] != saved_two[2][y][x] for y in range(height) for x in range(width))
        print("saved.png: %d x %d at both scale factors, %d pixels differ" % (width, height, differing))
        if differing > 100:
            print("  expected at most 100 pixels (of the labels) to differ, found %d" % differing)
            failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
