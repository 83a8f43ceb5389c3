"""Geometry of doll 0's eye, shared by the eyeball, the lids, the lashes and the eyeshadow.

One eye is drawn in its own coordinates (origin at its centre; the outer corner on the left, so
this is the eye on the viewer's left; the other eye is the mirror image). The upper lid line is
the corner line plus a profile times a height: U = L - a * fu(u). Closing the eye moves a from
A (open) down to -CLOSED (the lid below the lower lid line), so each blink frame is the open lid
scaled vertically about the corner line; the lashes follow with that same affine map.
"""

import math

OUTER = (-19.5, -0.5)
INNER = (17.5, 2.5)
A = 17.0  # lid height above the corner line at the peak of the profile
B = 11.0  # lower lid depth below the corner line
CREASE = 6.0  # eyeshadow reaches this far above the open lid

# Ratio of the lid height to the open height, frame by frame (1 = open, negative = closed).
FRAME_K = [1.0, 0.84, 0.64, 0.42, 0.2, -0.06, -0.26, -0.44, None, None, None]


def fu(u):
    return max(0.0, 1 - u * u) ** 0.48 * (1 - 0.16 * u)


def fb(u):
    return max(0.0, 1 - u * u) ** 0.9 * (1 + 0.12 * u)


def corner_line(u):
    t = (u + 1) / 2
    return (OUTER[0] + (INNER[0] - OUTER[0]) * t, OUTER[1] + (INNER[1] - OUTER[1]) * t)


def samples(n=36):
    return [-1 + 2 * i / n for i in range(n + 1)]


def closed_k():
    worst = max(B * fb(u) / fu(u) for u in samples(200)[1:-1])
    return -(worst + 0.4) / A


def k_of_frame(frame):
    k = FRAME_K[frame - 1]
    return closed_k() if k is None else k


def upper(u, k=1.0):
    x, y = corner_line(u)
    return (x, y - A * k * fu(u))


def lower(u):
    x, y = corner_line(u)
    return (x, y + B * fb(u))


def crease(u):
    x, y = corner_line(u)
    return (x, y - (A + CREASE) * fu(u) - 1.0 * max(0, 1 - u * u))


def slope():
    return (INNER[1] - OUTER[1]) / (INNER[0] - OUTER[0])


def lid_matrix(k):
    """Affine map taking the open lid line to the lid line of ratio k: y' = L(x) + k (y - L(x))."""
    m = slope()
    q = OUTER[1] - m * OUTER[0]
    # y' = k*y + (1-k)*(m*x + q)
    return (1.0, (1 - k) * m, 0.0, k, 0.0, (1 - k) * q)


def matrix_str(mx):
    return "matrix(" + ",".join(f"{v:.4f}".rstrip("0").rstrip(".") or "0" for v in mx) + ")"


def fmt(p):
    return f"{p[0]:.2f},{p[1]:.2f}"


def poly_d(points, closed=True):
    d = "M" + " L".join(fmt(p) for p in points)
    return d + (" Z" if closed else "")


def opening(k, n=48):
    """The visible white of the eye for lid ratio k: between the lid and the lower line."""
    top, bot = [], []
    for u in samples(n):
        t = upper(u, k)
        b = lower(u)
        if t[1] < b[1] - 0.05:
            top.append(t)
            bot.append(b)
    if len(top) < 2:
        return None
    return top + list(reversed(bot))


def thick_line(fn, u0, u1, width_fn, n=40):
    """A filled stroke along the curve fn(u), u0..u1, of varying width."""
    left, right = [], []
    for i in range(n + 1):
        u = u0 + (u1 - u0) * i / n
        p = fn(u)
        e = 1e-3
        a, b = fn(u - e), fn(u + e)
        dx, dy = b[0] - a[0], b[1] - a[1]
        ln = math.hypot(dx, dy) or 1
        nx, ny = -dy / ln, dx / ln
        w = width_fn((u - u0) / (u1 - u0)) / 2
        left.append((p[0] + nx * w, p[1] + ny * w))
        right.append((p[0] - nx * w, p[1] - ny * w))
    return left + list(reversed(right))
