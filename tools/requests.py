#!/usr/bin/env python3
"""Counts the Wine server requests of each frame in a trace of zv_bench_frame --mark.

The benchmark starts every measured frame with the lookup of the global name "zv-frame" and
ends each sweep with "zv-sweep-end"; the server's trace (wineserver -d1) lists every request.
Prints, per sweep, the requests per frame by kind and grouped by cause.
"""
import collections
import re
import sys

REQUEST = re.compile(r'^([0-9a-f]{4}): ([a-z_]+)\((.*)$')

# What causes each kind of request in a frame of the dock.
CAUSES = {
    'get_process_winstation': 'display list checks (3 requests each)',
    'set_user_object_info': 'display list checks (3 requests each)',
    'enum_key': 'display list checks (3 requests each)',
    'set_window_pos': 'window moves and pushes',
    'get_window_layered_info': 'window moves and pushes',
    'get_window_children': 'window moves and pushes',
    'get_thread_input': 'window moves and pushes',
    'update_window_zorder': 'exposures reported by the display server',
    'get_visible_region': 'device contexts',
    'get_message': 'message queue',
    'get_thread_times': 'benchmark clock',
}
LABELS = ['12 items', '50 items', '200 items', '12 items, effects', '50 items, effects', '200 items, effects']


def main(path):
    sweeps, current, frames = [], None, 0
    with open(path, errors='replace') as trace:
        for line in trace:
            m = REQUEST.match(line)
            if not m or m.group(3).startswith(') ='):
                continue
            name, rest = m.group(2), m.group(3)
            if name == 'find_atom' and 'zv-frame' in rest:
                if current is None:
                    current, frames = collections.Counter(), 0
                frames += 1
                continue
            if name == 'find_atom' and 'zv-sweep-end' in rest:
                if current is not None:
                    sweeps.append((frames, current))
                current = None
                continue
            if current is not None:
                current[name] += 1
    for (frames, counts), label in zip(sweeps, LABELS):
        total = sum(counts.values())
        print(f'{label}: {frames} frames, {total / frames:.1f} requests a frame')
        causes = collections.Counter()
        for name, n in counts.items():
            causes[CAUSES.get(name, 'other')] += n
        for cause, n in causes.most_common():
            print(f'  {n / frames:7.1f}  {cause}')
        print('  by kind: ' + ', '.join(f'{name} {n / frames:.1f}' for name, n in counts.most_common(8)))


if __name__ == '__main__':
    main(sys.argv[1])
