#!/bin/sh
# The sizes of the PNGs the program writes for a random level, a sprite sheet (44 x 2790, mostly
# background with blocks of colour, as drawn sprites are) and the synthetic exe's font picture:
# what the PNG compression level is chosen by.
# Usage: tests/benchmarks/png_sizes.sh [BUILD_DIR]   (default: build)
set -eu
build=${1:-build}
vok=$build/src/zeziv-vok
exe_writer=$build/tests/write_synthetic_exe
for program in "$vok" "$exe_writer"; do
    [ -x "$program" ] || { echo "missing $program: cmake --build $build --target zeziv-vok write_synthetic_exe" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY
python3 - "$work" <<'PY'
import random, struct, sys
work = sys.argv[1]
rng = random.Random(7)
with open(work + "/level.lev", "wb") as out:
    out.write(bytes(rng.randrange(256) for _ in range(176400)))
width, height = 44, 2790
pixels = bytearray(width * height)
for _ in range(400):
    x, y, w, h, colour = rng.randrange(40), rng.randrange(2780), rng.randrange(2, 12), rng.randrange(2, 12), rng.randrange(1, 256)
    for yy in range(y, min(height, y + h)):
        for xx in range(x, min(width, x + w)):
            pixels[yy * width + xx] = colour
row = (width + 3) & ~3
table = b"".join(bytes((i, 255 - i, (i * 7) & 255, 0)) for i in range(256))
data = b"".join(bytes(pixels[y * width:(y + 1) * width]) + bytes(row - width) for y in reversed(range(height)))
offset = 14 + 40 + len(table)
header = b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset)
info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(data), 2835, 2835, 256, 0)
with open(work + "/sheet.bmp", "wb") as out:
    out.write(header + info + table + data)
PY
"$exe_writer" "$work/zeziv.exe"
"$vok" convert "$work/sheet.bmp" "$work/sheet.chr" >/dev/null
"$vok" convert "$work/level.lev" "$work/level.png"
"$vok" convert "$work/sheet.chr" "$work/sheet.png"
"$vok" font "$work/zeziv.exe" "$work/font.png"
for name in level sheet font; do
    echo "$name.png: $(wc -c < "$work/$name.png") bytes"
done
