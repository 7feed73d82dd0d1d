#!/bin/sh
# The sizes of the PNGs the program writes beside those `optipng -o2` makes of them, and the time
# each takes to write now and as it was written before row filters were chosen (unfiltered rows at
# libdeflate's level 6): what the row filters and the deflate level are chosen by. The pictures:
# a level of random indices, a drawn level (shaded in ramps of neighbouring indices, textured earth,
# rocks, tunnels), a dithered gradient through the palette (as a picture made from true colour is),
# the palette strip, a sprite sheet as drawn (mostly background with blocks of
# colour), random sprites, and the synthetic exe's font picture. Our PNGs keep all 256 palette
# entries, which optipng trims to the highest index used.
# Usage: tests/benchmarks/png_sizes.sh [BUILD_DIR]   (default: build; optipng and pngcheck from
# scripts/setup.sh's vok_benchmark_packages)
set -eu
build=${1:-build}
vok=$build/src/zeziv-vok
exe_writer=$build/tests/write_synthetic_exe
bench=$build/tests/png_write_benchmark
for program in "$vok" "$exe_writer" "$bench"; do
    [ -x "$program" ] || { echo "missing $program: cmake --build $build --target zeziv-vok write_synthetic_exe png_write_benchmark" >&2; exit 1; }
done
command -v optipng >/dev/null || { echo "optipng is missing: . scripts/setup.sh && vok_install_missing \"\${vok_benchmark_packages[@]}\"" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY
python3 - "$work" <<'PY'
import math, random, struct, sys
work = sys.argv[1]
rng = random.Random(7)
W, H = 504, 350

def bmp(path, width, height, pixels):
    row = (width + 3) & ~3
    table = b"".join(bytes((i, 255 - i, (i * 7) & 255, 0)) for i in range(256))
    data = b"".join(bytes(pixels[y * width:(y + 1) * width]) + bytes(row - width) for y in reversed(range(height)))
    offset = 14 + 40 + len(table)
    header = b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(data), 2835, 2835, 256, 0)
    with open(path, "wb") as out:
        out.write(header + info + table + data)

with open(work + "/random.lev", "wb") as out:
    out.write(bytes(rng.randrange(256) for _ in range(W * H)))

level = bytearray(W * H)
ground = [int(200 + 40 * math.sin(x / 37.0) + 25 * math.sin(x / 13.0 + 1)) for x in range(W)]
for y in range(H):
    for x in range(W):
        if y < ground[x]:
            shade = 0.5 + 0.25 * math.sin(x / 41.0) * math.cos(y / 23.0) + 0.25 * y / H
            level[y * W + x] = 32 + int(31 * shade)
        elif y < ground[x] + 3:
            level[y * W + x] = 121
        else:
            level[y * W + x] = 160 + rng.randrange(6)
for _ in range(60):
    cx, cy, r = rng.randrange(W), rng.randrange(180, H), rng.randrange(4, 16)
    for y in range(max(0, cy - r), min(H, cy + r)):
        for x in range(max(0, cx - r), min(W, cx + r)):
            d = (x - cx) ** 2 + (y - cy) ** 2
            if d < r * r and y > ground[x]:
                level[y * W + x] = 64 + int(15 * (1 - d / (r * r)))
for _ in range(12):
    x, y = rng.randrange(W), rng.randrange(220, H)
    for step in range(200):
        x = min(W - 1, max(0, x + rng.choice((-1, 0, 1, 1, 2))))
        y = min(H - 1, max(0, y + rng.choice((-1, 0, 0, 1))))
        for yy in range(max(0, y - 4), min(H, y + 5)):
            for xx in range(max(0, x - 4), min(W, x + 5)):
                if yy > ground[xx] + 2:
                    level[yy * W + xx] = 0
with open(work + "/drawn.lev", "wb") as out:
    out.write(bytes(level))
with open(work + "/gradient.lev", "wb") as out:
    out.write(bytes((x + y + rng.randrange(3)) & 255 for y in range(H) for x in range(W)))

width, height = 44, 2790
pixels = bytearray(width * height)
for _ in range(400):
    x, y, w, h, colour = rng.randrange(40), rng.randrange(2780), rng.randrange(2, 12), rng.randrange(2, 12), rng.randrange(1, 256)
    for yy in range(y, min(height, y + h)):
        for xx in range(x, min(width, x + w)):
            pixels[yy * width + xx] = colour
bmp(work + "/sheet.bmp", width, height, pixels)
bmp(work + "/sprites.bmp", width, height, bytes(rng.randrange(256) for _ in range(width * height)))
PY
"$exe_writer" "$work/zeziv.exe"
for name in sheet sprites; do
    "$vok" convert "$work/$name.bmp" "$work/$name.chr" >/dev/null
    "$vok" convert "$work/$name.chr" "$work/$name.png" >/dev/null
done
"$vok" convert "$work/random.lev" "$work/level.png" >/dev/null
"$vok" convert "$work/drawn.lev" "$work/drawn.png" >/dev/null
"$vok" convert "$work/gradient.lev" "$work/gradient.png" >/dev/null
"$vok" palette "$work/zeziv.exe" "$work/strip.png"
"$vok" font "$work/zeziv.exe" "$work/font.png"
names="level drawn gradient strip sheet sprites font"
for name in $names; do
    if command -v pngcheck >/dev/null; then
        pngcheck -q "$work/$name.png" >/dev/null || { echo "pngcheck refuses $name.png:" >&2; pngcheck "$work/$name.png" >&2; exit 1; }
    fi
    optipng -quiet -o2 -out "$work/$name.optipng.png" "$work/$name.png"
done
# The benchmark's times, in microseconds, of writing each picture now and before.
(cd "$work" && "$OLDPWD/$bench" --benchmark_filter='^(PngWrite|BeforeWrite)/' --benchmark_format=csv \
    $(for name in $names; do echo "$name.png"; done) 2>/dev/null) > "$work/times.csv"
python3 - "$work" $names <<'PY'
import csv, os, sys
work, names = sys.argv[1], sys.argv[2:]
times = {}
for row in csv.reader(line for line in open(work + "/times.csv") if line.startswith('"')):
    if row[0] != "name":
        times[row[0]] = float(row[3])
print(f"{'picture':10} {'ours':>9} {'optipng':>9} {'ratio':>7} {'write before':>13} {'now':>9} {'ratio':>7}")
for name in names:
    ours = os.path.getsize(f"{work}/{name}.png")
    theirs = os.path.getsize(f"{work}/{name}.optipng.png")
    before, now = times[f"BeforeWrite/{name}"], times[f"PngWrite/{name}"]
    print(f"{name + '.png':10} {ours:9,} {theirs:9,} {ours / theirs:7.3f} {before:10,.0f} us {now:6,.0f} us {now / before:7.2f}")
PY
