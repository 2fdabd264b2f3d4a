#!/usr/bin/env python3
"""Times `plexa --export out.png` against rsvg-convert on three drawings, and `plexa --info`.

bench_export_png writes each scene (2000 x 2000 pixels) as a project file
and as SVG:

    shapes  10,000 filled and stroked rectangles, rounded rectangles,
            ellipses, triangles, rhombi and polylines
    curves  10,000 items: a third rectangles, a third ellipses, a third
            two-segment Bezier lines with round joins
    text    4,000 two-line text items

For each scene both programs run as whole processes, side by side in
alternating order, several times; the script prints the median wall and CPU
(user + system, all threads) times and their ratios. Then it times
`plexa --info` on the curves scene. It prints the load average before and
after, and exits non-zero when a scene's median wall ratio is above 0.5 or
the median wall time of --info is 100 ms or more.

    python3 bench/export_vs_rsvg.py [--build build] [--runs 7] [--scenes shapes,curves,text]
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

SCENES = ("shapes", "curves", "text")
RATIO_LIMIT = 0.5
INFO_LIMIT = 0.100


def timed(command, env):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(command, env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def medians(samples):
    return statistics.median(s[0] for s in samples), statistics.median(s[1] for s in samples)


def compare(commands, runs, env):
    """Median (wall, cpu) of each command, run side by side in alternating order."""
    # One untimed run each warms the file cache and the font cache.
    for command in commands.values():
        timed(command, env)
    results = {name: [] for name in commands}
    for run in range(runs):
        order = list(commands) if run % 2 == 0 else list(reversed(list(commands)))
        for name in order:
            results[name].append(timed(commands[name], env))
    return {name: medians(samples) for name, samples in results.items()}


def load_average():
    return "load average {:.2f} {:.2f} {:.2f}".format(*os.getloadavg())


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(here, "..", "build"))
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--scenes", default=",".join(SCENES))
    args = parser.parse_args()
    scenes = [s for s in args.scenes.split(",") if s]
    unknown = [s for s in scenes if s not in SCENES]
    if unknown:
        sys.exit(f"unknown scene {unknown[0]} (choose from {', '.join(SCENES)})")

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
    print(f"before: {load_average()}")
    failed = False
    with tempfile.TemporaryDirectory() as folder:
        gen_env = dict(env, QT_QPA_PLATFORM="offscreen")
        subprocess.run([generator, "--write-fixture", folder], env=gen_env, check=True,
                       stderr=subprocess.DEVNULL)
        for scene in scenes:
            project = os.path.join(folder, f"{scene}.PlexaProject")
            svg = os.path.join(folder, f"{scene}.svg")
            result = compare({
                "plexa": [plexa, "--export", os.path.join(folder, "plexa.png"), project],
                "rsvg-convert": [rsvg, "-o", os.path.join(folder, "rsvg.png"), svg],
            }, args.runs, env)
            for name, (wall, cpu) in result.items():
                print(f"{scene:7s} {name:13s} median wall {wall * 1000:8.1f} ms   median cpu {cpu * 1000:8.1f} ms")
            wall_ratio = result["plexa"][0] / result["rsvg-convert"][0]
            cpu_ratio = result["plexa"][1] / result["rsvg-convert"][1]
            print(f"{scene:7s} plexa / rsvg-convert: wall {wall_ratio:.2f}, cpu {cpu_ratio:.2f} "
                  f"(limit {RATIO_LIMIT:.2f})")
            failed = failed or wall_ratio > RATIO_LIMIT

        info_project = os.path.join(folder, "curves.PlexaProject")
        info = compare({"info": [plexa, "--info", info_project]}, args.runs, env)["info"]
        print(f"plexa --info curves: median wall {info[0] * 1000:.1f} ms, median cpu {info[1] * 1000:.1f} ms "
              f"(limit {INFO_LIMIT * 1000:.0f} ms)")
        failed = failed or info[0] >= INFO_LIMIT
    print(f"after: {load_average()}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
