#!/usr/bin/env python3
"""Sets the exact search against Pillow's quantize(dither=NONE) use for use, on one core, on the
pictures and palettes palette_benchmark reduces, and prints the ratio of each case:

- first use: FirstUseOneCore (the search built for a table it has not seen, then the picture mapped
  on one thread) against Pillow with a new palette image (which fills its colour cache afresh);
- reuse: ReduceOneCore (the search of a table used before) against Pillow with a palette image it
  has quantized with before (its colour cache filled);
- the share of Pillow's pixels whose entry is farther from their colour than the nearest entry (the
  search's is 0: its tests compare it with the plain loop).

    tests/benchmarks/compare_pillow.py [PALETTE_BENCHMARK] [-- BENCHMARK_ARGS...]

Run it on one core (taskset -c N): Pillow quantizes on one thread, and the benchmark's cases keep to
one. A machine that others use as well is busy by spells, so each case is timed in one short
window, Pillow, then the benchmark's two cases of that picture, then Pillow again, and each figure is
the minimum of its runs (the benchmark's the quickest single run of its five repetitions, its
counter least_ms).

PALETTE_BENCHMARK defaults to build-release/tests/palette_benchmark, else build/tests/, next to
this source tree. Pillow is Debian's python3-pil, installed through scripts/setup.sh when missing
(COMPARE_PILLOW_NO_INSTALL=1: not; its columns then stay empty). Arguments after "--" go to the
benchmark; COMPARE_PILLOW_SIZES=504x350,1024 keeps to those sizes, COMPARE_PILLOW_PALETTES=display,greys
to those palettes.
"""

import json
import os
import subprocess
import sys
import tempfile
import time

CONTENTS = ["noise", "gradient", "palette"]
SIZES = ["504x350", "1024", "4096"]
# rgbramps: 64 blacks, then pure red, green and blue ramps of 64 steps.
PALETTES = ["display", "powerlevel", "greys", "ramps", "random", "rgbramps"]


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


HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def timings_ms(work, seconds=0.5):
    runs = []
    started = time.perf_counter()
    while len(runs) < 5 or (time.perf_counter() - started < seconds and len(runs) < 200):
        t0 = time.perf_counter()
        work()
        runs.append((time.perf_counter() - t0) * 1000.0)
    return runs


def run_benchmark(binary, pattern, extra):
    """Least milliseconds of the repetitions of each of the benchmark's cases that match pattern."""
    with tempfile.NamedTemporaryFile(suffix=".json", delete=False) as out:
        path = out.name
    try:
        args = [binary, "--benchmark_filter=" + pattern, "--benchmark_out=" + path, "--benchmark_out_format=json"]
        if not any(a.startswith("--benchmark_repetitions") for a in extra):
            args += ["--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true",
                     "--benchmark_min_time=0.1"]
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
        if run.get("run_type") == "aggregate":
            continue
        name = run["run_name"].replace("/real_time", "")
        # The quickest single run where the case counts it, as Pillow's figure is; else the mean of a repetition.
        value = run["least_ms"] if "least_ms" in run else run.get("real_time", 0) * scale[run["time_unit"]]
        ms[name] = min(value, ms.get(name, value))
    return ms


class Pillow:
    """Pillow's reductions of the written pictures, one picture in memory at a time."""

    def __init__(self, binary, folder):
        from PIL import Image
        self.image = Image
        self.none = Image.Dither.NONE if hasattr(Image, "Dither") else Image.NONE
        self.binary, self.folder = binary, folder
        self.entries, self.palettes = {}, {}
        for palette in PALETTES:
            with open(os.path.join(folder, "palette_" + palette + ".rgb"), "rb") as f:
                self.entries[palette] = f.read()
            self.palettes[palette] = self.fresh_palette(palette)
        self.name, self.picture = None, None

    def load(self, content, size, palette):
        name = picture_file(content, size, palette)
        if name != self.name:
            self.picture = None
            self.picture = self.image.open(os.path.join(self.folder, name)).convert("RGB")
            self.picture.load()
            self.name = name
        return self.picture

    def fresh_palette(self, palette):
        p = self.image.new("P", (1, 1))
        p.putpalette(self.entries[palette])
        return p

    def first_use(self, content, size, palette):
        """A new palette image for every quantize: nothing learnt before."""
        picture = self.load(content, size, palette)
        return timings_ms(lambda: picture.quantize(palette=self.fresh_palette(palette), dither=self.none))

    def reuse(self, content, size, palette):
        """One palette image, its cache filled by a quantize of the same picture before."""
        picture, known = self.load(content, size, palette), self.palettes[palette]
        picture.quantize(palette=known, dither=self.none)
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


def import_pillow():
    """Pillow from the system's Python (Debian's python3-pil), installed through scripts/setup.sh if missing."""
    try:
        import PIL  # noqa: F401
        return
    except ImportError:
        pass
    system = "/usr/bin/python3"
    if not os.environ.get("COMPARE_PILLOW_NO_INSTALL"):
        subprocess.run(["bash", "-c", '. "$0/scripts/setup.sh" && vok_install_missing "${vok_benchmark_packages[@]}"',
                        HERE], check=False)
    # Debian's python3-pil belongs to the system's Python, which need not be the first on PATH.
    if os.path.exists(system) and not os.environ.get("COMPARE_PILLOW_SYSTEM"):
        os.environ["COMPARE_PILLOW_SYSTEM"] = "1"
        os.execv(system, [system, os.path.abspath(__file__)] + sys.argv[1:])


def main():
    import_pillow()
    argv = sys.argv[1:]
    extra = []
    if "--" in argv:
        extra = argv[argv.index("--") + 1:]
        argv = argv[:argv.index("--")]
    binary = benchmark_path(argv)
    sizes = [s for s in os.environ.get("COMPARE_PILLOW_SIZES", ",".join(SIZES)).split(",") if s in SIZES]
    palettes = [p for p in os.environ.get("COMPARE_PILLOW_PALETTES", ",".join(PALETTES)).split(",") if p in PALETTES]
    cases = [(c, s, p) for p in palettes for s in sizes for c in CONTENTS]

    def cell(value, form="{:.3f}"):
        return form.format(value) if value is not None else "-"

    def ratio(a, b):
        return a / b if a is not None and b else None

    row = "{:<28} {:>9} {:>9} {:>6}   {:>9} {:>9} {:>6}   {:>8}"
    print("One core, ms (least of the runs); ratio = Zeziv vok / Pillow, at or under 1.00 is ahead.")
    print(row.format("case", "first", "Pillow", "ratio", "reuse", "Pillow", "ratio", "far px %"))
    print(row.format("", "use", "new pal.", "", "", "reused", "", "(Pillow)"))
    worst = {"first use": None, "reuse": None}
    over = []
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([binary, "--write-pictures=" + folder], check=True)
        try:
            pillow = Pillow(binary, folder)
        except ImportError:
            pillow = None
            print("(Pillow is missing (Debian: apt-get install python3-pil); its columns stay empty.)")
        for content, size, palette in cases:
            name = case_name(content, size, palette)
            fresh = pillow.first_use(content, size, palette) if pillow else []
            reused = pillow.reuse(content, size, palette) if pillow else []
            ours = run_benchmark(binary, "^(FirstUseOneCore|ReduceOneCore)/{}/".format(name), extra)
            fresh += pillow.first_use(content, size, palette) if pillow else []
            reused += pillow.reuse(content, size, palette) if pillow else []
            first, again = ours.get("FirstUseOneCore/" + name), ours.get("ReduceOneCore/" + name)
            their_first, their_again = (min(fresh), min(reused)) if pillow else (None, None)
            far = pillow.far_share(content, size, palette) if pillow else None
            ratios = {"first use": ratio(first, their_first), "reuse": ratio(again, their_again)}
            for kind, value in ratios.items():
                if value is None:
                    continue
                if worst[kind] is None or value > worst[kind][0]:
                    worst[kind] = (value, name)
                if value > 1.0:
                    over.append("{} {} {:.2f}".format(name, kind, value))
            print(row.format(name, cell(first), cell(their_first), cell(ratios["first use"], "{:.2f}"), cell(again),
                             cell(their_again), cell(ratios["reuse"], "{:.2f}"), cell(far, "{:.1f}")), flush=True)
    for kind, value in worst.items():
        if value:
            print("Highest {} ratio against Pillow: {:.2f} ({}).".format(kind, *value))
    if worst["reuse"]:
        print("Over 1.00: " + (", ".join(over) if over else "none") + ".")


if __name__ == "__main__":
    main()
