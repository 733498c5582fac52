#!/usr/bin/env python3
"""Draws the level pictures that need more than one colour in one graphic (content/sprites/levels/*.png) and the
developer page's icons (content/sprites/devtools/*.png).

Pure standard library: shapes as signed distances, four-by-four supersampling, PNG written with zlib.
Run from the repository root: python3 tools/levels/make_sprites.py
"""
import json
import math
import os
import struct
import zlib

OUT = os.path.join("content", "sprites", "levels")


def write_png(path, w, h, pixels):
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            raw.extend(pixels[y * w + x])

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def render(w, h, layers, ss=4):
    """layers: list of (coverage(x, y) -> bool, (r, g, b, a)) painted in order; x, y in 0..1, y down."""
    px = []
    for j in range(h):
        for i in range(w):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sj in range(ss):
                for si in range(ss):
                    x = (i + (si + 0.5) / ss) / w
                    y = (j + (sj + 0.5) / ss) / h
                    c = [0.0, 0.0, 0.0, 0.0]
                    for inside, col in layers:
                        if inside(x, y):
                            a = col[3] / 255.0
                            for k in range(3):
                                c[k] = col[k] / 255.0 * a + c[k] * (1 - a)
                            c[3] = a + c[3] * (1 - a)
                    for k in range(4):
                        acc[k] += c[k]
            n = ss * ss
            a = acc[3] / n
            if a > 0:
                rgb = [min(255, int(round(acc[k] / n / a * 255))) for k in range(3)]
            else:
                rgb = [0, 0, 0]
            px.append(bytes(rgb + [int(round(a * 255))]))
    return px


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def triangle(a, b, c):
    def side(p, q, x, y):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])

    def inside(x, y):
        s1, s2, s3 = side(a, b, x, y), side(b, c, x, y), side(c, a, x, y)
        return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)

    return inside


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


WHITE = (255, 255, 255, 255)


def play_badge():
    # A white disc edged in dark blue with a white-on-green play sign: tinted by the image it stays readable.
    layers = [
        (circle(0.5, 0.53, 0.47), (20, 40, 70, 90)),
        (circle(0.5, 0.5, 0.47), (255, 255, 255, 255)),
        (circle(0.5, 0.5, 0.41), (52, 199, 89, 255)),
        (triangle((0.40, 0.30), (0.40, 0.70), (0.72, 0.50)), WHITE),
    ]
    return render(160, 160, layers)


def rings_icon():
    layers = [
        (ring(0.36, 0.55, 0.16, 0.26), (255, 90, 120, 255)),
        (ring(0.64, 0.55, 0.16, 0.26), (80, 180, 255, 255)),
        (ring(0.5, 0.33, 0.16, 0.26), (255, 210, 60, 255)),
    ]
    return render(128, 128, layers)


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def gun_icon(colour, cans):
    """The gun of one level, seen from above: its colour, its body and one nozzle per can it loads."""
    c = tuple(int(round(v * 255)) for v in colour[:3]) + (255,)
    light = tuple(int(round(v * 255 + (255 - v * 255) * 0.45)) for v in colour[:3]) + (255,)
    layers = [(circle(0.5, 0.52, 0.47), (20, 40, 70, 80)), (circle(0.5, 0.5, 0.47), WHITE),
              (circle(0.5, 0.5, 0.41), light)]
    width = 0.28 + 0.07 * (cans - 1)
    layers.append((rect(0.5 - width / 2, 0.42, 0.5 + width / 2, 0.8), c))
    for n in range(cans):
        x = 0.5 + (n - (cans - 1) / 2.0) * 0.12
        layers.append((rect(x - 0.035, 0.18, x + 0.035, 0.45), WHITE))
    layers.append((circle(0.5, 0.62, 0.07), WHITE))
    return render(128, 128, layers)


def reward(kind):
    gold, deep = (255, 200, 50, 255), (230, 120, 20, 255)
    if kind == "star":
        pts = []
        for k in range(10):
            a = -math.pi / 2 + k * math.pi / 5
            r = 0.44 if k % 2 == 0 else 0.19
            pts.append((0.5 + r * math.cos(a), 0.53 + r * math.sin(a)))
        tris = [triangle((0.5, 0.53), pts[k], pts[(k + 1) % 10]) for k in range(10)]
        return render(160, 160, [(t, gold) for t in tris] + [(circle(0.5, 0.53, 0.12), (255, 230, 120, 255))])
    if kind == "crown":
        base = rect(0.2, 0.55, 0.8, 0.75)
        spikes = [triangle((0.2, 0.56), (0.2, 0.25), (0.38, 0.56)), triangle((0.38, 0.56), (0.5, 0.2), (0.62, 0.56)),
                  triangle((0.62, 0.56), (0.8, 0.25), (0.8, 0.56))]
        gems = [circle(0.35, 0.65, 0.045), circle(0.5, 0.65, 0.045), circle(0.65, 0.65, 0.045)]
        return render(160, 160, [(base, gold)] + [(sp, gold) for sp in spikes] + [(g, (255, 80, 110, 255)) for g in gems])
    if kind == "bucket":
        body = lambda x, y: 0.3 <= y <= 0.82 and abs(x - 0.5) <= 0.22 + (0.82 - y) * 0.12
        drip = lambda x, y: (0.3 <= y <= 0.42 and abs(x - 0.5) <= 0.3) or circle(0.42, 0.5, 0.05)(x, y)
        return render(160, 160, [(body, (80, 170, 255, 255)), (drip, (255, 80, 130, 255)),
                                 (ring(0.5, 0.3, 0.25, 0.3), (40, 50, 80, 255))])
    # trophy
    cup = lambda x, y: 0.2 <= y <= 0.55 and abs(x - 0.5) <= 0.26 - (y - 0.2) * 0.3
    return render(160, 160, [(cup, gold), (rect(0.46, 0.55, 0.54, 0.72), deep), (rect(0.33, 0.72, 0.67, 0.8), deep),
                             (ring(0.25, 0.33, 0.06, 0.1), gold), (ring(0.75, 0.33, 0.06, 0.1), gold)])


def rounded_square(r):
    """A square of side 0.9 with corners of radius r, centred."""
    lo, hi = 0.05 + r, 0.95 - r

    def inside(x, y):
        dx = max(lo - x, 0, x - hi)
        dy = max(lo - y, 0, y - hi)
        return dx * dx + dy * dy <= r * r and 0.05 <= x <= 0.95 and 0.05 <= y <= 0.95

    return inside


# The developer page's icon per kind of tuning asset: a badge of the kind's colour with a white sign on it.
DEV_KINDS = {
    "DevInteger": (60, 130, 245),
    "DevFloat": (20, 170, 160),
    "DevBool": (60, 180, 80),
    "DevString": (245, 140, 40),
    "DevClamp": (150, 90, 220),
    "DevIntList": (40, 90, 200),
    "DevFloatList": (10, 130, 120),
    "DevUpgrade": (235, 175, 20),
}


def dev_icon(name):
    c = DEV_KINDS[name] + (255,)
    layers = [(rounded_square(0.18), c)]
    sign = []
    if name == "DevInteger":  # a hash: whole numbers
        sign = [rect(0.36, 0.22, 0.44, 0.78), rect(0.56, 0.22, 0.64, 0.78), rect(0.22, 0.36, 0.78, 0.44),
                rect(0.22, 0.56, 0.78, 0.64)]
    elif name == "DevFloat":  # a point and a digit: decimals
        sign = [circle(0.32, 0.7, 0.08), ring(0.62, 0.5, 0.1, 0.2)]
    elif name == "DevBool":  # a switch, on
        sign = [lambda x, y: (abs(y - 0.5) <= 0.14 and 0.3 <= x <= 0.7) or circle(0.3, 0.5, 0.14)(x, y)
                or circle(0.7, 0.5, 0.14)(x, y)]
        layers.append((sign[0], WHITE))
        layers.append((circle(0.68, 0.5, 0.1), c))
        sign = []
    elif name == "DevString":  # lines of text
        sign = [rect(0.22, 0.28, 0.78, 0.36), rect(0.22, 0.46, 0.78, 0.54), rect(0.22, 0.64, 0.58, 0.72)]
    elif name == "DevClamp":  # two limits and the span between them
        sign = [rect(0.2, 0.25, 0.28, 0.75), rect(0.72, 0.25, 0.8, 0.75), rect(0.28, 0.46, 0.72, 0.54),
                triangle((0.3, 0.5), (0.42, 0.38), (0.42, 0.62)), triangle((0.7, 0.5), (0.58, 0.38), (0.58, 0.62))]
    elif name in ("DevIntList", "DevFloatList"):  # rows of a list, each with its bullet
        for k, y in enumerate((0.3, 0.5, 0.7)):
            bullet = rect(0.2, y - 0.06, 0.32, y + 0.06) if name == "DevIntList" else circle(0.26, y, 0.065)
            sign += [bullet, rect(0.4, y - 0.045, 0.8, y + 0.045)]
    elif name == "DevUpgrade":  # an arrow up
        sign = [triangle((0.5, 0.18), (0.2, 0.5), (0.8, 0.5)), rect(0.39, 0.48, 0.61, 0.82)]
    layers += [(sh, WHITE) for sh in sign]
    return render(128, 128, layers)


def main():
    os.makedirs(OUT, exist_ok=True)
    pictures = {"PlayBadge": (160, play_badge()), "RingsIcon": (128, rings_icon())}
    with open(os.path.join("tools", "levels", "levels.json")) as f:
        guns = json.load(f)["guns"]
    for i, g in enumerate(guns):
        pictures["ArtGunIcon%d" % (i + 1)] = (128, gun_icon(g["color"], g["cans"]))
    for kind in ("star", "bucket", "crown", "trophy"):
        pictures["ArtReward" + kind.capitalize()] = (160, reward(kind))
    for name, (w, px) in pictures.items():
        write_png(os.path.join(OUT, name + ".png"), w, w, px)
        print("wrote", name)
    dev_out = os.path.join("content", "sprites", "devtools")
    os.makedirs(dev_out, exist_ok=True)
    for name in DEV_KINDS:
        write_png(os.path.join(dev_out, name + ".png"), 128, 128, dev_icon(name))
        print("wrote", name)


if __name__ == "__main__":
    main()
