#!/bin/sh
# A 320 x 200 indexed PNG whose one zlib stream holds 4 GiB of zeros past the picture's rows (about
# 4.2 MB on disk), read by "palette" once: the time and peak memory the reader spends on it.
# Usage: tests/benchmarks/png_bomb.sh [BUILD_DIR]   (default: build)
set -eu
build=${1:-build}
vok=$build/src/zeziv-vok
[ -x "$vok" ] || { echo "missing $vok: cmake --build $build --target zeziv-vok" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work/bomb.png" <<'PY'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
width, height = 320, 200
rows = b"".join(b"\0" + bytes((x + y) & 255 for x in range(width)) for y in range(height))
packer = zlib.compressobj(9)
stream = [packer.compress(rows)]
zeros = bytes(1 << 20)
for _ in range(4096):
    stream.append(packer.compress(zeros))
stream.append(packer.flush())
palette = b"".join(bytes((i, i, i)) for i in range(256))
with open(sys.argv[1], "wb") as out:
    out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0))
              + chunk(b"PLTE", palette) + chunk(b"IDAT", b"".join(stream)) + chunk(b"IEND", b""))
PY
echo "bomb.png: $(wc -c < "$work/bomb.png") bytes"
unset DISPLAY WAYLAND_DISPLAY
/usr/bin/time -f "palette bomb.png: %e s, %M KB at most, exit %x" "$vok" palette "$work/bomb.png" "$work/out.gpl" || true
