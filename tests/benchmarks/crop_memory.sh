#!/bin/sh
# Time and peak memory of `convert --crop` from a 4096 x 4096 picture (a true-colour PNG, an indexed
# PNG and a 24-bit BMP stored bottom first) into a level and a sprite file: only the part that goes
# in should be decoded, so neither should grow with the picture.
# Usage: tests/benchmarks/crop_memory.sh [BUILD_DIR]   (default: build)
set -eu
build=${1:-build}
vok=$build/src/zeziv-vok
[ -x "$vok" ] || { echo "missing $vok: cmake --build $build --target zeziv-vok" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "missing /usr/bin/time (Debian package time)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY
python3 - "$work" <<'PY'
import os, struct, sys, zlib
work = sys.argv[1]
side = 4096
noise = os.urandom(side * 3)

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

def png(name, colour_type, channels, palette=b""):
    rows = bytearray()
    for y in range(side):
        rows.append(1)  # each row its own small changes after the "sub" filter
        row = bytearray(side * channels)
        for i in range(0, len(row), 64):
            row[i] = noise[(i + y) % len(noise)] & 7
        rows += row
    header = struct.pack(">IIBBBBB", side, side, 8, colour_type, 0, 0, 0)
    body = chunk(b"IHDR", header) + (chunk(b"PLTE", palette) if palette else b"")
    with open(os.path.join(work, name), "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + body + chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))

png("true.png", 2, 3)
png("indexed.png", 3, 1, bytes(range(256)) * 3)
row = side * 3
with open(os.path.join(work, "true.bmp"), "wb") as out:
    out.write(b"BM" + struct.pack("<IHHI", 54 + row * side, 0, 0, 54)
              + struct.pack("<IiiHHIIiiII", 40, side, side, 1, 24, 0, row * side, 2835, 2835, 0, 0))
    block = os.urandom(row * 64)
    for _ in range(side // 64):
        out.write(block)
PY
for picture in true.png indexed.png true.bmp; do
    for into in level.lev sprites.chr; do
        /usr/bin/time -f "$picture -> $into: %e s, %M KB at most" "$vok" convert "$work/$picture" "$work/$into" --crop
    done
done
