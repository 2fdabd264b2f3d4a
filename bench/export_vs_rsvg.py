#!/usr/bin/env python3
"""Times `plexa --export out.png` against rsvg-convert on the same 10,000 shapes.

The drawing (2000 x 2000, mixed filled and stroked rectangles, rounded
rectangles, ellipses, triangles and rhombi) is written by bench_export_png
as a project file and as SVG. Each program runs as a whole process, side by
side in alternating order, several times; the script prints the median wall
and CPU (user + system, all threads) times and the ratio, and exits non-zero
when plexa's median wall time is more than half of rsvg-convert's.

    python3 bench/export_vs_rsvg.py [--build build] [--runs 7]
"""
import argparse
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def timed(command, env):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(command, env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(here, "..", "build"))
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()

    plexa = os.path.join(args.build, "plexa")
    generator = os.path.join(args.build, "bench", "bench_export_png")
    rsvg = shutil.which("rsvg-convert")
    for path, what in ((plexa, "plexa"), (generator, "bench_export_png"), (rsvg, "rsvg-convert")):
        if not path or not os.path.exists(path):
            sys.exit(f"{what} not found (build the targets plexa and bench_export_png; "
                     "install librsvg2-bin)")

    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    with tempfile.TemporaryDirectory() as folder:
        gen_env = dict(env, QT_QPA_PLATFORM="offscreen")
        subprocess.run([generator, "--write-fixture", folder], env=gen_env, check=True,
                       stderr=subprocess.DEVNULL)
        project = os.path.join(folder, "shapes.PlexaProject")
        svg = os.path.join(folder, "shapes.svg")
        commands = {
            "plexa": [plexa, "--export", os.path.join(folder, "plexa.png"), project],
            "rsvg-convert": [rsvg, "-o", os.path.join(folder, "rsvg.png"), svg],
        }
        # One untimed run each warms the file cache and the font cache.
        for command in commands.values():
            timed(command, env)
        results = {name: [] for name in commands}
        for run in range(args.runs):
            order = list(commands) if run % 2 == 0 else list(reversed(list(commands)))
            for name in order:
                results[name].append(timed(commands[name], env))

    medians = {}
    for name, samples in results.items():
        wall = statistics.median(s[0] for s in samples)
        cpu = statistics.median(s[1] for s in samples)
        medians[name] = (wall, cpu)
        print(f"{name:13s} median wall {wall * 1000:8.1f} ms   median cpu {cpu * 1000:8.1f} ms")
    wall_ratio = medians["plexa"][0] / medians["rsvg-convert"][0]
    cpu_ratio = medians["plexa"][1] / medians["rsvg-convert"][1]
    print(f"plexa / rsvg-convert: wall {wall_ratio:.2f}, cpu {cpu_ratio:.2f} (limit 0.50)")
    return 0 if wall_ratio <= 0.5 else 1


if __name__ == "__main__":
    sys.exit(main())
