#!/usr/bin/env python3
"""Sets the exact search against Pillow's quantize(dither=NONE) and against the memory floor, on the
pictures and palettes palette_benchmark reduces, all in one run:

- one core with one core: ReduceOneCore (the search alone on one thread) against Pillow, which
  quantizes on one thread, with a palette object it has reduced to before (its colour cache filled);
- all cores with the floor: Reduce (the whole reduction on every core) against Floor (4 bytes read
  and 1 written per pixel on the same threads);
- the share of Pillow's pixels whose entry is farther from their colour than the nearest entry (the
  search's is 0: its tests compare it with the plain loop).

    tests/benchmarks/compare_pillow.py [PALETTE_BENCHMARK] [-- BENCHMARK_ARGS...]

A machine that others use as well is busy by spells, so each case is timed in one short window:
Pillow, then the benchmark's cases for that picture and the floor of its size, then Pillow again;
each figure is a median (the benchmark's of five repetitions, Pillow's of both of its turns).

PALETTE_BENCHMARK defaults to build-release/tests/palette_benchmark, else build/tests/, next to
this source tree. Pillow comes from Debian's python3-pil; without it only the program's own figures
are printed. Arguments after "--" go to the benchmark; COMPARE_PILLOW_SIZES=504x350,1024 keeps to
those sizes, COMPARE_PILLOW_PALETTES=display,greys to those palettes.
"""

import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

CONTENTS = ["noise", "gradient", "palette"]
SIZES = ["504x350", "1024", "4096"]
PALETTES = ["display", "powerlevel", "greys", "ramps", "random"]


def case_name(content, size, palette):
    """The benchmark's name for a picture reduced to a palette."""
    if palette == "display":
        return content + "_" + size
    return palette + "_" + size if content == "noise" else palette + "_" + content + "_" + size


def picture_file(content, size, palette):
    """Pictures of noise and gradients are the same for every palette; those of palette colours are not."""
    return case_name(content, size, palette if content == "palette" else "display") + ".bmp"


def benchmark_path(args):
    if args:
        return args[0]
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    for build in ("build-release", "build"):
        path = os.path.join(here, build, "tests", "palette_benchmark")
        if os.path.exists(path):
            return path
    return os.path.join(here, "build", "tests", "palette_benchmark")


def timings_ms(work, seconds=0.5):
    runs = []
    started = time.perf_counter()
    while len(runs) < 5 or (time.perf_counter() - started < seconds and len(runs) < 200):
        t0 = time.perf_counter()
        work()
        runs.append((time.perf_counter() - t0) * 1000.0)
    return runs


def run_benchmark(binary, pattern, extra):
    """Median milliseconds per case of the benchmark's cases that match pattern."""
    with tempfile.NamedTemporaryFile(suffix=".json", delete=False) as out:
        path = out.name
    try:
        args = [binary, "--benchmark_filter=" + pattern, "--benchmark_out=" + path, "--benchmark_out_format=json"]
        if not any(a.startswith("--benchmark_repetitions") for a in extra):
            args += ["--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true",
                     "--benchmark_enable_random_interleaving=true", "--benchmark_min_time=0.2"]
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
        ms[run["run_name"].replace("/real_time", "")] = run.get("real_time", 0) * scale[run["time_unit"]]
    return ms


class Pillow:
    """Pillow's reductions of the written pictures, one picture in memory at a time."""

    def __init__(self, binary, folder):
        from PIL import Image
        self.image = Image
        self.none = Image.Dither.NONE if hasattr(Image, "Dither") else Image.NONE
        self.binary, self.folder = binary, folder
        self.palettes = {}
        for palette in PALETTES:
            p = Image.new("P", (1, 1))
            with open(os.path.join(folder, "palette_" + palette + ".rgb"), "rb") as f:
                p.putpalette(f.read())
            self.palettes[palette] = p
        self.name, self.picture = None, None

    def load(self, content, size, palette):
        name = picture_file(content, size, palette)
        if name != self.name:
            self.picture = None
            self.picture = self.image.open(os.path.join(self.folder, name)).convert("RGB")
            self.picture.load()
            self.name = name
        return self.picture

    def timings(self, content, size, palette):
        picture, known = self.load(content, size, palette), self.palettes[palette]
        return timings_ms(lambda: picture.quantize(palette=known, dither=self.none))

    def far_share(self, content, size, palette):
        """Per cent of pixels whose entry is not a nearest one."""
        reduced = self.load(content, size, palette).quantize(palette=self.palettes[palette], dither=self.none)
        indices = os.path.join(self.folder, "pillow.raw")
        with open(indices, "wb") as f:
            f.write(reduced.tobytes())
        counted = subprocess.run([self.binary, "--not-nearest={},{},{}".format(case_name(content, size, "display"),
                                                                              palette, indices)],
                                 check=True, capture_output=True, text=True).stdout.split()
        return 100.0 * int(counted[0]) / int(counted[1])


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
    sizes = [s for s in os.environ.get("COMPARE_PILLOW_SIZES", ",".join(SIZES)).split(",") if s in SIZES]
    palettes = [p for p in os.environ.get("COMPARE_PILLOW_PALETTES", ",".join(PALETTES)).split(",") if p in PALETTES]
    cases = [(c, s, p) for p in palettes for s in sizes for c in CONTENTS]

    def cell(value, form="{:.2f}"):
        return form.format(value) if value is not None else "-"

    def ratio(a, b):
        return a / b if a is not None and b else None

    builds = run_benchmark(binary, "^BuildSearch/", extra)
    print("Building the search (once per palette, as Pillow fills its cache once per palette object), ms:")
    print("  " + "  ".join("{} {}".format(p, cell(builds.get("BuildSearch/" + p), "{:.3f}")) for p in PALETTES))
    print()
    row = "{:<28} {:>11} {:>9} {:>10} {:>15} {:>12} {:>9} {:>9} {:>10}"
    print(row.format("case", "one core ms", "Pillow ms", "one/Pillow", "Pillow far px %", "all cores ms",
                     "floor ms", "all/floor", "floor one"))
    worst = None
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([binary, "--write-pictures=" + folder], check=True)
        try:
            pillow = Pillow(binary, folder)
        except ImportError:
            pillow = None
            print("(Pillow is missing (Debian: apt-get install python3-pil); its columns stay empty.)")
        for content, size, palette in cases:
            name = case_name(content, size, palette)
            runs = pillow.timings(content, size, palette) if pillow else []
            ours = run_benchmark(binary, "^(Reduce|ReduceOneCore)/{0}/|^(Floor|FloorOneCore)/noise_{1}/".format(
                name, size), extra)
            runs += pillow.timings(content, size, palette) if pillow else []
            theirs = statistics.median(runs) if runs else None
            far = pillow.far_share(content, size, palette) if pillow else None
            one, every = ours.get("ReduceOneCore/" + name), ours.get("Reduce/" + name)
            floor, floor_one = ours.get("Floor/noise_" + size), ours.get("FloorOneCore/noise_" + size)
            against = ratio(one, theirs)
            if against is not None and (worst is None or against > worst[0]):
                worst = (against, name)
            print(row.format(name, cell(one), cell(theirs), cell(against), cell(far, "{:.1f}"), cell(every),
                             cell(floor), cell(ratio(every, floor)), cell(floor_one)), flush=True)
    if worst:
        print("\nHighest one-core ratio against Pillow: {:.2f} ({}).".format(*worst))


if __name__ == "__main__":
    main()
