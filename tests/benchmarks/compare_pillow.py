#!/usr/bin/env python3
"""Times Pillow's quantize(dither=NONE) to the display palette on the pictures palette_benchmark
reduces, runs palette_benchmark on them in the same run, and prints both side by side. Pillow picks
a farther entry for some pixels; the program and the plain loop pick the nearest for all of them.

    tests/benchmarks/compare_pillow.py [PALETTE_BENCHMARK] [-- BENCHMARK_ARGS...]

PALETTE_BENCHMARK defaults to build/tests/palette_benchmark next to this source tree. Pillow comes
from Debian's python3-pil; without it only the program's own figures are printed. Arguments after
"--" go to the benchmark (the default repeats each case three times and keeps the median).
"""

import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

PICTURES = ["noise_504x350", "gradient_504x350", "palette_504x350", "noise_1024", "noise_4096"]


def benchmark_path(args):
    if args:
        return args[0]
    here = os.path.dirname(os.path.abspath(__file__))
    return os.path.join(here, "..", "..", "build", "tests", "palette_benchmark")


def median_ms(work):
    runs = []
    started = time.perf_counter()
    while len(runs) < 3 or (time.perf_counter() - started < 1.0 and len(runs) < 200):
        t0 = time.perf_counter()
        work()
        runs.append((time.perf_counter() - t0) * 1000.0)
    return statistics.median(runs)


def time_pillow(folder):
    """Median milliseconds of Pillow's reduction per picture, with a palette met for the first time
    (Pillow fills its colour cache anew) and with one it has reduced to before; None without Pillow."""
    try:
        from PIL import Image
    except ImportError:
        return None
    none = Image.Dither.NONE if hasattr(Image, "Dither") else Image.NONE

    def palette():
        p = Image.open(os.path.join(folder, "palette.bmp"))
        p.load()
        return p

    result = {}
    for name in PICTURES:
        picture = Image.open(os.path.join(folder, name + ".bmp")).convert("RGB")
        picture.load()
        fresh = median_ms(lambda: picture.quantize(palette=palette(), dither=none))
        known = palette()
        picture.quantize(palette=known, dither=none)
        result[name] = (fresh, median_ms(lambda: picture.quantize(palette=known, dither=none)))
    return result


def run_benchmark(binary, extra):
    with tempfile.NamedTemporaryFile(suffix=".json", delete=False) as out:
        path = out.name
    try:
        args = [binary, "--benchmark_filter=^(Reduce|ReduceOneCore|PlainLoop)/|^BuildSearch/display$",
                "--benchmark_out=" + path, "--benchmark_out_format=json"]
        if not any(a.startswith("--benchmark_repetitions") for a in extra):
            args += ["--benchmark_repetitions=3", "--benchmark_report_aggregates_only=true"]
        done = subprocess.run(args + extra, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if done.returncode != 0:
            sys.exit(done.stderr)
        with open(path) as f:
            runs = json.load(f)["benchmarks"]
    finally:
        os.unlink(path)
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    ms = {}
    for run in runs:
        if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "median":
            continue
        ms[run["run_name"].replace("/real_time", "")] = run["real_time"] * scale[run["time_unit"]]
    return ms


def main():
    # Debian's python3-pil belongs to the system's Python, which need not be the first on PATH.
    try:
        import PIL  # noqa: F401
    except ImportError:
        system = "/usr/bin/python3"
        if os.path.exists(system) and os.path.realpath(sys.executable) != os.path.realpath(system) \
                and not os.environ.get("COMPARE_PILLOW_SYSTEM"):
            os.environ["COMPARE_PILLOW_SYSTEM"] = "1"
            os.execv(system, [system, os.path.abspath(__file__)] + sys.argv[1:])
    argv = sys.argv[1:]
    extra = []
    if "--" in argv:
        extra = argv[argv.index("--") + 1:]
        argv = argv[:argv.index("--")]
    binary = benchmark_path(argv)
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([binary, "--write-pictures=" + folder], check=True)
        pillow = time_pillow(folder)
        ours = run_benchmark(binary, extra)
    if pillow is None:
        print("Pillow is missing (Debian: apt-get install python3-pil); its column stays empty.\n")

    def cell(value, form="{:.2f}"):
        return form.format(value) if value is not None else "-"

    build = ours.get("BuildSearch/display")
    if build is not None:
        print("Building the search for the display palette: {:.3f} ms (done once per palette, as Pillow\n"
              "fills its cache once per palette object).\n".format(build))
    row = "{:<18} {:>8} {:>11} {:>10} {:>9} {:>13} {:>13}"
    print(row.format("picture", "vok ms", "one core ms", "plain ms", "plain/vok", "Pillow new ms",
                     "Pillow old ms"))
    for name in PICTURES:
        fast = ours.get("Reduce/" + name)
        one = ours.get("ReduceOneCore/" + name)
        plain = ours.get("PlainLoop/" + name)
        fresh, known = pillow.get(name, (None, None)) if pillow else (None, None)
        print(row.format(name, cell(fast), cell(one), cell(plain),
                         cell(plain / fast if plain and fast else None, "{:.1f}x"), cell(fresh), cell(known)))
    print("\nPillow new: a palette object it has not reduced to before; old: the same one again.")


if __name__ == "__main__":
    main()
