#!/usr/bin/env python3
"""Plots the soak's CSV (scripts/soak.sh) as an SVG: one small chart per series against time,
with its start, end and highest value written on it; prints the same figures.

  soak_plot.py CSV SVG

"FramesDrawn" counts up for ever, so it is shown as frames drawn per sample interval.
"""
import csv
import sys
from xml.sax.saxutils import escape

COLUMNS = 3
CHART_W, CHART_H = 460, 190
PAD_L, PAD_R, PAD_T, PAD_B = 64, 16, 34, 30


def read(path):
    with open(path, newline="") as f:
        rows = list(csv.reader(f))
    header, body = rows[0], [r for r in rows[1:] if r and all(r)]
    times = [float(r[0]) for r in body]
    series = {name: [float(r[i]) for r in body] for i, name in enumerate(header) if i > 0}
    if "FramesDrawn" in series:
        frames = series.pop("FramesDrawn")
        series["FramesDrawn per sample"] = [0.0] + [b - a for a, b in zip(frames, frames[1:])]
    return times, series


def figure(values):
    return "%g" % values


def chart(x0, y0, name, times, values):
    out = []
    inner_w, inner_h = CHART_W - PAD_L - PAD_R, CHART_H - PAD_T - PAD_B
    lo, hi = min(values), max(values)
    if hi == lo:
        lo, hi = max(0, lo - 1), hi + 1  # a constant runs through the middle
    elif lo > 0 and (hi - lo) < hi * 0.5:
        lo = min(lo, hi * 0.5)  # the baseline stays in view, so small changes read as small
    lo = min(lo, 0) if lo < hi * 0.2 else lo
    t_end = max(times[-1], 1)

    def px(t, v):
        return (x0 + PAD_L + inner_w * t / t_end, y0 + PAD_T + inner_h * (1 - (v - lo) / (hi - lo)))

    start, end, top = values[0], values[-1], max(values)
    out.append('<rect x="%d" y="%d" width="%d" height="%d" fill="#ffffff" stroke="#c8c8c8"/>'
               % (x0, y0, CHART_W, CHART_H))
    out.append('<text x="%d" y="%d" font-size="14" font-weight="bold">%s</text>' % (x0 + 8, y0 + 18, escape(name)))
    out.append('<text x="%d" y="%d" font-size="12" text-anchor="end" fill="#444">start %s  end %s  highest %s</text>'
               % (x0 + CHART_W - 8, y0 + 18, figure(start), figure(end), figure(top)))
    # Axes, with the value range on the left and minutes below.
    left, bottom = x0 + PAD_L, y0 + PAD_T + inner_h
    out.append('<line x1="%d" y1="%d" x2="%d" y2="%d" stroke="#888"/>' % (left, y0 + PAD_T, left, bottom))
    out.append('<line x1="%d" y1="%d" x2="%d" y2="%d" stroke="#888"/>' % (left, bottom, left + inner_w, bottom))
    for v in (lo, (lo + hi) / 2, hi):
        _, y = px(0, v)
        out.append('<text x="%d" y="%.1f" font-size="11" text-anchor="end" fill="#444">%s</text>'
                   % (left - 6, y + 4, figure(round(v) if hi - lo > 20 else round(v, 1))))
        out.append('<line x1="%d" y1="%.1f" x2="%d" y2="%.1f" stroke="#eee"/>' % (left, y, left + inner_w, y))
    minutes = int(t_end // 60)
    step = max(1, minutes // 6)
    for m in range(0, minutes + 1, step):
        x, _ = px(m * 60, lo)
        out.append('<text x="%.1f" y="%d" font-size="11" text-anchor="middle" fill="#444">%d</text>'
                   % (x, bottom + 15, m))
    out.append('<text x="%d" y="%d" font-size="11" text-anchor="end" fill="#444">minutes</text>'
               % (left + inner_w, bottom + 27))
    points = " ".join("%.1f,%.1f" % px(t, v) for t, v in zip(times, values))
    out.append('<polyline points="%s" fill="none" stroke="#1f5fa8" stroke-width="1.6"/>' % points)
    return out


def main(argv):
    times, series = read(argv[1])
    if not times:
        print("soak_plot: no samples in %s" % argv[1])
        return 1
    names = list(series)
    rows = (len(names) + COLUMNS - 1) // COLUMNS
    width, height = COLUMNS * CHART_W + (COLUMNS + 1) * 10, rows * CHART_H + (rows + 1) * 10 + 40
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" font-family="DejaVu Sans">'
             % (width, height),
             '<rect width="100%" height="100%" fill="#f4f4f4"/>',
             '<text x="10" y="28" font-size="18" font-weight="bold">The dock over %.0f minutes of use: '
             'live objects by kind and resident anonymous memory (KiB), sampled every 10 s</text>'
             % (times[-1] / 60)]
    for n, name in enumerate(names):
        x0 = 10 + (n % COLUMNS) * (CHART_W + 10)
        y0 = 50 + (n // COLUMNS) * (CHART_H + 10)
        parts += chart(x0, y0, name, times, series[name])
    parts.append("</svg>")
    with open(argv[2], "w") as f:
        f.write("\n".join(parts))
    print("%-24s %10s %10s %10s" % ("series", "start", "end", "highest"))
    for name in names:
        v = series[name]
        print("%-24s %10s %10s %10s" % (name, figure(v[0]), figure(v[-1]), figure(max(v))))
    print("%d samples over %.1f minutes" % (len(times), times[-1] / 60))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
