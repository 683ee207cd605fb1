#!/usr/bin/env python3
"""Draws the program's bitmaps (BMP files) into the folder given: the dialog's background
"LogSShot" (400 x 255, 24 bits), its title picture "WizTit" (367 x 54, 24 bits), the prompts'
picture "Tovix" (32 x 32, 256 colours) and the button pictures "print", "mail" and "quit" (24 x 24,
24 bits, magenta where the bar shows through). Standard library only; the output depends on nothing but
this file."""
import math
import struct
import sys

# ---- a small anti-aliased canvas ---------------------------------------------------------------


class Canvas:
    def __init__(self, w, h, color=(0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(color) for _ in range(w * h)]

    def blend(self, x, y, color, a):
        if a <= 0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        p = self.px[y * self.w + x]
        a = min(a, 1.0)
        for i in range(3):
            p[i] += (color[i] - p[i]) * a

    def shape(self, sdf, box, color, alpha=1.0):
        """Fills where the signed distance sdf(x, y) is negative; the edge pixel is covered in
        proportion (coverage = 0.5 - distance)."""
        x0, y0, x1, y1 = box
        for y in range(max(0, int(y0) - 1), min(self.h, int(math.ceil(y1)) + 1)):
            for x in range(max(0, int(x0) - 1), min(self.w, int(math.ceil(x1)) + 1)):
                d = sdf(x + 0.5, y + 0.5)
                c = 0.5 - d
                if c > 0:
                    self.blend(x, y, color(x, y) if callable(color) else color, min(c, 1.0) * alpha)

    def gradient(self, box, c0, c1, vertical=True):
        x0, y0, x1, y1 = box
        for y in range(y0, y1):
            for x in range(x0, x1):
                t = (y - y0) / max(1, y1 - y0 - 1) if vertical else (x - x0) / max(1, x1 - x0 - 1)
                self.px[y * self.w + x] = [c0[i] + (c1[i] - c0[i]) * t for i in range(3)]

    def pixels(self):
        return [tuple(max(0, min(255, int(round(v)))) for v in p) for p in self.px]


def rrect(x0, y0, x1, y1, r):
    cx, cy, hw, hh = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2

    def sdf(x, y):
        qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r

    return sdf, (x0, y0, x1, y1)


def ring(cx, cy, r, width):
    return (lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2,
            (cx - r - width, cy - r - width, cx + r + width, cy + r + width))


def disc(cx, cy, r):
    return (lambda x, y: math.hypot(x - cx, y - cy) - r, (cx - r, cy - r, cx + r, cy + r))


def stroke(points, width):
    """A polyline with round ends and joints."""
    segs = list(zip(points, points[1:]))

    def sdf(x, y):
        best = 1e9
        for (ax, ay), (bx, by) in segs:
            dx, dy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy or 1)))
            best = min(best, math.hypot(x - ax - t * dx, y - ay - t * dy))
        return best - width / 2

    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return sdf, (min(xs) - width, min(ys) - width, max(xs) + width, max(ys) + width)


def draw(c, shp, color, alpha=1.0):
    c.shape(shp[0], shp[1], color, alpha)


# ---- the program's look --------------------------------------------------------------------

NAVY0 = (22, 44, 76)
NAVY1 = (38, 84, 130)
BODY0 = (241, 244, 248)
BODY1 = (220, 227, 236)
INK = (52, 68, 92)
WHITE = (255, 255, 255)
ACCENT = (226, 84, 60)
FRAME = (150, 166, 186)
HEADER_H = 54


def header(c, w):
    c.gradient((0, 0, w, HEADER_H), NAVY0, NAVY1, vertical=False)
    # a soft light band across the header, and a thin rule under it
    for y in range(HEADER_H):
        for x in range(w):
            t = (x * 0.35 - y * 1.6 + 40) / 60.0
            if 0 < t < 1:
                c.blend(x, y, WHITE, 0.06 * math.sin(t * math.pi))
    for x in range(w):
        c.blend(x, HEADER_H - 1, ACCENT, 0.9)


def wordmark(c, x, y, size):
    """"Tovix" in round strokes; x, y is the top left of the letters, size their cap height."""
    s = size / 24.0
    wgt = 4.2 * s
    P = lambda px, py: (x + px * s, y + py * s)
    glyphs = [
        [stroke([P(0, 0), P(16, 0)], wgt), stroke([P(8, 0), P(8, 24)], wgt)],      # T
        [ring(x + 26 * s, y + 16 * s, 7.2 * s, wgt)],                              # o
        [stroke([P(38, 9), P(45, 24), P(52, 9)], wgt)],                            # v
        [stroke([P(59, 10), P(59, 24)], wgt), disc(x + 59 * s, y + 2.8 * s, 2.5 * s)],  # i
    ]
    for g in glyphs:
        for shp in g:
            draw(c, shp, WHITE)
    # the x is the program's mark: it closes
    draw(c, stroke([P(66, 9), P(80, 24)], wgt), ACCENT)
    draw(c, stroke([P(80, 9), P(66, 24)], wgt), ACCENT)


def window_frame(c, x0, y0, x1, y1, title_w, active=False):
    draw(c, rrect(x0 + 2, y0 + 3, x1 + 2, y1 + 3, 5), (0, 0, 0), 0.10)  # shadow
    draw(c, rrect(x0, y0, x1, y1, 5), FRAME)
    draw(c, rrect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, 4), WHITE)
    bar = NAVY1 if active else (196, 206, 220)
    draw(c, rrect(x0 + 1, y0 + 1, x1 - 1, y0 + 15, 4), bar)
    c.shape(*rrect(x0 + 1, y0 + 9, x1 - 1, y0 + 15, 0), bar)
    draw(c, rrect(x0 + 7, y0 + 6, x0 + 7 + title_w, y0 + 10, 2), WHITE, 0.85 if active else 0.9)
    # a few lines of content
    for i, frac in enumerate((0.8, 0.62, 0.7, 0.45)):
        ly = y0 + 25 + i * 11
        if ly + 4 < y1 - 6:
            draw(c, rrect(x0 + 9, ly, x0 + 9 + (x1 - x0 - 18) * frac, ly + 4, 2), (214, 221, 231))


def close_badge(c, cx, cy, r):
    draw(c, disc(cx + 1, cy + 2, r), (0, 0, 0), 0.15)
    draw(c, disc(cx, cy, r), ACCENT)
    k = r * 0.42
    draw(c, stroke([(cx - k, cy - k), (cx + k, cy + k)], r * 0.28), WHITE)
    draw(c, stroke([(cx + k, cy - k), (cx - k, cy + k)], r * 0.28), WHITE)


def list_card(c, x0, y0, x1, y1, hit):
    """The caption list: a card of caption lines, the one that matches marked."""
    draw(c, rrect(x0 + 2, y0 + 3, x1 + 2, y1 + 3, 6), (0, 0, 0), 0.08)
    draw(c, rrect(x0, y0, x1, y1, 6), FRAME)
    draw(c, rrect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, 5), WHITE)
    widths = (0.72, 0.55, 0.8, 0.48, 0.66, 0.58, 0.74, 0.5)
    step = 14
    for i, frac in enumerate(widths):
        ly = y0 + 10 + i * step
        if ly + step > y1 - 4:
            break
        if i == hit:
            draw(c, rrect(x0 + 5, ly - 3, x1 - 5, ly + 9, 3), (214, 230, 246))
            draw(c, rrect(x0 + 5, ly - 3, x0 + 8, ly + 9, 1.5), NAVY1)
        draw(c, rrect(x0 + 14, ly + 1, x0 + 19, ly + 6, 1.2), INK if i == hit else (176, 188, 204))
        color = INK if i == hit else (200, 209, 222)
        draw(c, rrect(x0 + 25, ly + 1.5, x0 + 25 + (x1 - x0 - 40) * frac, ly + 5.5, 2), color)


def logsshot():
    w, h = 400, 255
    foot = 204  # the strip that holds the buttons
    c = Canvas(w, h)
    c.gradient((0, HEADER_H, w, foot), BODY0, BODY1)
    c.gradient((0, foot, w, h), (226, 232, 240), (208, 216, 228))
    for x in range(w):
        c.blend(x, foot, FRAME, 0.8)
        c.blend(x, foot + 1, WHITE, 0.9)
    header(c, w)
    # List: the captions that hold the text
    list_card(c, 14, 70, 184, 192, 2)
    # Kill: the windows found by their caption are closed
    window_frame(c, 212, 92, 330, 168, 52)
    window_frame(c, 250, 108, 386, 190, 66)
    window_frame(c, 226, 124, 344, 196, 44, active=True)
    close_badge(c, 339, 130, 10)
    draw(c, rrect(214, 68, 372, 88, 10), (0, 0, 0), 0.08)
    draw(c, rrect(212, 66, 370, 86, 10), WHITE)
    draw(c, rrect(212, 66, 370, 86, 10), FRAME, 0.0)
    draw(c, ring(225, 75.5, 4.6, 1.8), INK)
    draw(c, stroke([(228.4, 79), (232.5, 83)], 2.2), INK)
    draw(c, rrect(240, 73.5, 320, 78, 2.2), (176, 188, 204))
    return c


def wiztit():
    w, h = 367, HEADER_H
    full = Canvas(400, h)
    header(full, 400)  # the background's own band, so that the picture sits in it seamlessly
    c = crop(full, w, h, 400)
    wordmark(c, 12, 9, 22)
    return c


def crop(c, w, h, full_w):
    out = Canvas(w, h)
    for y in range(h):
        for x in range(w):
            out.px[y * w + x] = c.px[y * full_w + x]
    return out


def tovix_icon():
    n = 32
    c = Canvas(n, n, BODY0)
    c.gradient((0, 0, n, n), NAVY1, NAVY0)
    # a small window with its close mark
    draw(c, rrect(5, 7, 27, 25, 2.5), WHITE)
    draw(c, rrect(5, 7, 27, 12, 2), (198, 214, 232))
    c.shape(*rrect(5, 10, 27, 12, 0), (198, 214, 232))
    draw(c, disc(22.5, 21, 6.5), ACCENT)
    draw(c, stroke([(20.2, 18.7), (24.8, 23.3)], 1.8), WHITE)
    draw(c, stroke([(24.8, 18.7), (20.2, 23.3)], 1.8), WHITE)
    draw(c, rrect(8, 15, 16, 16.6, 0.8), (170, 182, 200))
    draw(c, rrect(8, 19, 14, 20.6, 0.8), (170, 182, 200))
    return c


MAGENTA = (255, 0, 255)


def button_icon(paint):
    """A 24 x 24 button picture: what paint draws, magenta around it. Edges are smoothed
    against a light face colour, so that they look right on a light bar."""
    n = 24
    c = Canvas(n, n, (236, 236, 236))
    mask = Canvas(n, n)
    paint(lambda shp, color, alpha=1.0: (draw(c, shp, color, alpha), draw(mask, shp, WHITE, alpha)))
    px = c.pixels()
    cover = mask.pixels()
    return [MAGENTA if cover[i][0] < 40 else px[i] for i in range(n * n)]


def print_icon():
    def paint(d):
        d(rrect(6, 2.5, 18, 10, 1), FRAME)                  # paper in the feed
        d(rrect(7, 3.5, 17, 10, 0.5), WHITE)
        d(rrect(2.5, 9, 21.5, 18, 2.5), INK)                 # the body
        d(rrect(3.5, 10, 20.5, 17, 1.8), (96, 112, 138))
        d(disc(17.5, 12.5, 1.1), (120, 220, 120))
        d(rrect(6, 15, 18, 21.5, 0.8), FRAME)                # the page coming out
        d(rrect(7, 15, 17, 20.5, 0.5), WHITE)
        d(rrect(8.5, 17, 15.5, 17.9, 0.4), (150, 160, 176))
        d(rrect(8.5, 19, 13.5, 19.9, 0.4), (150, 160, 176))
    return button_icon(paint)


def mail_icon():
    def paint(d):
        d(rrect(2, 5, 22, 19, 2), (120, 136, 160))          # the envelope
        d(rrect(3, 6, 21, 18, 1.5), (250, 250, 246))
        d(stroke([(3.5, 6.8), (12, 13), (20.5, 6.8)], 1.6), (120, 136, 160))
        d(stroke([(3.5, 17.2), (9.5, 11.6)], 1.2), (170, 182, 200))
        d(stroke([(20.5, 17.2), (14.5, 11.6)], 1.2), (170, 182, 200))
        d(disc(18.5, 17, 4.6), (40, 150, 70))               # the arrow: it goes
        d(stroke([(16.2, 17), (20.3, 17)], 1.5), WHITE)
        d(stroke([(18.6, 15.2), (20.4, 17), (18.6, 18.8)], 1.5), WHITE)
    return button_icon(paint)


def quit_icon():
    def paint(d):
        d(disc(12, 12, 9.5), ACCENT)
        k = 4
        d(stroke([(12 - k, 12 - k), (12 + k, 12 + k)], 2.6), WHITE)
        d(stroke([(12 + k, 12 - k), (12 - k, 12 + k)], 2.6), WHITE)
    return button_icon(paint)


# ---- BMP files -----------------------------------------------------------------------------


def bmp24(path, w, h, pixels):
    row = (w * 3 + 3) & ~3
    data = bytearray()
    for y in range(h - 1, -1, -1):
        line = bytearray()
        for x in range(w):
            r, g, b = pixels[y * w + x]
            line += bytes((b, g, r))
        data += line + bytes(row - len(line))
    write_bmp(path, w, h, 24, b"", data)


def bmp8(path, w, h, pixels):
    palette = median_cut(pixels, 256)
    cache = {}

    def index(p):
        if p not in cache:
            cache[p] = min(range(len(palette)), key=lambda i: sum((palette[i][k] - p[k]) ** 2 for k in range(3)))
        return cache[p]

    row = (w + 3) & ~3
    data = bytearray()
    for y in range(h - 1, -1, -1):
        line = bytes(index(pixels[y * w + x]) for x in range(w))
        data += line + bytes(row - len(line))
    pal = b"".join(bytes((b, g, r, 0)) for r, g, b in palette) + bytes(4 * (256 - len(palette)))
    write_bmp(path, w, h, 8, pal, data)


def median_cut(pixels, n):
    colors = sorted(set(pixels))
    if len(colors) <= n:
        return colors
    boxes = [colors]
    while len(boxes) < n:
        boxes.sort(key=lambda b: max(max(p[k] for p in b) - min(p[k] for p in b) for k in range(3)))
        box = boxes.pop()
        if len(box) < 2:
            boxes.append(box)
            break
        k = max(range(3), key=lambda k: max(p[k] for p in box) - min(p[k] for p in box))
        box.sort(key=lambda p: p[k])
        boxes += [box[: len(box) // 2], box[len(box) // 2:]]
    return [tuple(sum(p[k] for p in b) // len(b) for k in range(3)) for b in boxes]


def write_bmp(path, w, h, bits, palette, data):
    offset = 14 + 40 + len(palette)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset))
        colors = 256 if bits == 8 else 0
        f.write(struct.pack("<IiiHHIIiiII", 40, w, h, 1, bits, 0, len(data), 3780, 3780, colors, 0))
        f.write(palette)
        f.write(data)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    bg = logsshot()
    bmp24(f"{out}/LogSShot.bmp", bg.w, bg.h, bg.pixels())
    tt = wiztit()
    bmp24(f"{out}/WizTit.bmp", tt.w, tt.h, tt.pixels())
    ic = tovix_icon()
    bmp8(f"{out}/Tovix.bmp", ic.w, ic.h, ic.pixels())
    bmp24(f"{out}/print.bmp", 24, 24, print_icon())
    bmp24(f"{out}/mail.bmp", 24, 24, mail_icon())
    bmp24(f"{out}/quit.bmp", 24, 24, quit_icon())


if __name__ == "__main__":
    main()
