#!/usr/bin/env python3
"""BPS patches of `zeziv-vok diff --bps` against VCDIFF deltas of `xdelta3 -e -9 -S none`: the size
of each, and the time of making (diff --bps, xdelta3 -e) and applying (patch, xdelta3 -d), with the
ratio ours / xdelta3's beside them (at or under 1.00 is ahead). Every patch is applied and its
result compared with the target, so a figure of a wrong patch is never printed.

The cases, made here from a fixed seed:
  - a level (420 x 420 bytes) of random pixels, and one drawn in blocks of colour, each with a
    100 x 100 rectangle painted on it in one colour;
  - an executable mod: random bytes (1 MiB and 8 MiB) with 24 table edits of 1 to 11 bytes
    scattered over it and an 8 KiB block moved from a fifth of the way in to three fifths.

Times are the least of RUNS runs (default 5) of the whole process, start to exit, in a folder of
TMPDIR; both programs write their output there (ours through its atomic save, with its fsync).
xdelta3 is Debian's package, installed through scripts/setup.sh when it is missing.

Usage: tests/benchmarks/bps_against_xdelta3.py [BUILD_DIR]   (default: build)
"""

import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LEVEL_SIDE = 420


def painted(level, colour=17, left=200, top=150, side=100):
    out = bytearray(level)
    for y in range(top, top + side):
        out[y * LEVEL_SIDE + left:y * LEVEL_SIDE + left + side] = bytes([colour]) * side
    return bytes(out)


def random_level(rng):
    return bytes(rng.getrandbits(8) for _ in range(LEVEL_SIDE * LEVEL_SIDE))


def drawn_level(rng):
    pixels = bytearray(LEVEL_SIDE * LEVEL_SIDE)
    for _ in range(400):
        x, y = rng.randrange(LEVEL_SIDE), rng.randrange(LEVEL_SIDE)
        w, h, colour = rng.randrange(4, 60), rng.randrange(4, 60), rng.randrange(256)
        for yy in range(y, min(LEVEL_SIDE, y + h)):
            right = min(LEVEL_SIDE, x + w)
            pixels[yy * LEVEL_SIDE + x:yy * LEVEL_SIDE + right] = bytes([colour]) * (right - x)
    return bytes(pixels)


def exe_mod(rng, size):
    source = rng.randbytes(size)
    target = bytearray(source)
    start, to, length = size // 5, size * 3 // 5, 8192
    block = target[start:start + length]
    del target[start:start + length]
    target[to:to] = block
    for _ in range(24):
        at = rng.randrange(size - 16)
        for i in range(rng.randrange(1, 12)):
            target[at + i] = rng.randrange(256)
    return source, bytes(target)


def least_time(command, runs):
    best = None
    for _ in range(runs):
        started = time.perf_counter()
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        elapsed = time.perf_counter() - started
        best = elapsed if best is None else min(best, elapsed)
    return best * 1000


def ensure_xdelta3():
    if shutil.which("xdelta3"):
        return True
    subprocess.run(["bash", "-c", '. "$0/scripts/setup.sh" && vok_install_missing "${vok_benchmark_packages[@]}"',
                    HERE], check=False)
    return shutil.which("xdelta3") is not None


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "build")
    vok = os.path.join(build, "src", "zeziv-vok")
    if not os.access(vok, os.X_OK):
        sys.exit("missing {}: cmake --build {} --target zeziv-vok".format(vok, build))
    if not ensure_xdelta3():
        sys.exit("xdelta3 is missing (Debian: apt-get install xdelta3)")
    runs = int(os.environ.get("RUNS", "5"))
    for name in ("DISPLAY", "WAYLAND_DISPLAY"):
        os.environ.pop(name, None)

    rng = random.Random(7)
    cases = []
    for name, level in (("level, random pixels", random_level(rng)), ("level, drawn blocks", drawn_level(rng))):
        cases.append((name + ", 100x100 painted", level, painted(level), False))
    for mib in (1, 8):
        source, target = exe_mod(rng, mib << 20)
        cases.append(("exe mod, {} MiB".format(mib), source, target, True))

    size_row = "{:<34} {:>9} {:>9} {:>6}"
    time_row = "{:<34} {:>9} {:>9} {:>6}   {:>9} {:>9} {:>6}"
    sizes, times = [], []
    with tempfile.TemporaryDirectory() as folder:
        for name, source, target, timed in cases:
            src, tgt = os.path.join(folder, "source"), os.path.join(folder, "target")
            bps, vcdiff = os.path.join(folder, "p.bps"), os.path.join(folder, "p.vcdiff")
            ours_out, theirs_out = os.path.join(folder, "ours.out"), os.path.join(folder, "theirs.out")
            with open(src, "wb") as f:
                f.write(source)
            with open(tgt, "wb") as f:
                f.write(target)
            make_ours = [vok, "diff", "--bps", src, tgt, bps]
            make_theirs = ["xdelta3", "-e", "-9", "-S", "none", "-f", "-s", src, tgt, vcdiff]
            apply_ours = [vok, "patch", bps, src, ours_out]
            apply_theirs = ["xdelta3", "-d", "-f", "-s", src, vcdiff, theirs_out]
            for command in (make_ours, make_theirs, apply_ours, apply_theirs):
                subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for out in (ours_out, theirs_out):
                with open(out, "rb") as f:
                    if f.read() != target:
                        sys.exit("{}: {} does not give the target".format(name, out))
            ours, theirs = os.path.getsize(bps), os.path.getsize(vcdiff)
            sizes.append(size_row.format(name, ours, theirs, "{:.2f}".format(ours / theirs)))
            if timed:
                made = least_time(make_ours, runs), least_time(make_theirs, runs)
                applied = least_time(apply_ours, runs), least_time(apply_theirs, runs)
                times.append(time_row.format(name, "{:.1f}".format(made[0]), "{:.1f}".format(made[1]),
                                             "{:.2f}".format(made[0] / made[1]), "{:.1f}".format(applied[0]),
                                             "{:.1f}".format(applied[1]), "{:.2f}".format(applied[0] / applied[1])))
    print("Patch sizes, bytes; ratio = ours / xdelta3 -e -9 -S none.")
    print(size_row.format("case", "BPS", "xdelta3", "ratio"))
    print("\n".join(sizes))
    print()
    print("Process times, ms (least of {} runs); ratio = ours / xdelta3.".format(runs))
    print(time_row.format("case", "diff", "xdelta3", "ratio", "patch", "xdelta3", "ratio"))
    print(time_row.format("", "--bps", "-e -9", "", "", "-d", ""))
    print("\n".join(times))
    # What of each time is only starting the process: ours loads Qt Core and Gui.
    started = least_time([vok, "--version"], runs), least_time(["xdelta3", "-V"], runs)
    print(time_row.format("start-up (--version, -V)", "{:.1f}".format(started[0]), "{:.1f}".format(started[1]),
                          "{:.2f}".format(started[0] / started[1]), "", "", ""))


if __name__ == "__main__":
    main()
