#!/bin/bash
# A build of one mod that replaces COUNT levels with pictures, against "cp -r" of the same game
# folder: how much the conversions and the build's care (private folder, checks, flushes) cost over
# a plain copy. The game is made here (random levels, a stand-in zeziv.exe); best of RUNS rounds.
# Usage: tests/benchmarks/build_levels.sh [BUILD_DIR]   (default: build)
#   COUNT=160 levels, RUNS=3 rounds
set -euo pipefail
build=${1:-build}
vok=$(cd "$(dirname "$build/src/zeziv-vok")" && pwd)/zeziv-vok
[ -x "$vok" ] || { echo "missing $vok: cmake --build $build --target zeziv-vok" >&2; exit 1; }
count=${COUNT:-160}
runs=${RUNS:-3}
unset DISPLAY WAYLAND_DISPLAY

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/game" "$work/mod/levels"
head -c 140000 /dev/urandom > "$work/game/ZEZIV.EXE"
for ((i = 0; i < count; ++i)); do
    head -c 176400 /dev/urandom > "$work/game/LEVEL$i.LEV"
done
# The mod's pictures: the game's levels with other random pixels.
for ((i = 0; i < count; ++i)); do
    head -c 176400 /dev/urandom > "$work/mod/levels/level$i.lev"
done
"$vok" convert --to png -o "$work/mod/levels" -q "$work"/mod/levels/*.lev
rm "$work"/mod/levels/*.lev
echo '{"name": "bench"}' > "$work/mod/mod.json"

# Wall seconds of the best of $runs runs of "$@", each into a removed $work/out.
best_seconds() {
    local best="" run start end
    for ((run = 0; run < runs; ++run)); do
        rm -rf "$work/out"
        start=$(date +%s.%N)
        "$@"
        end=$(date +%s.%N)
        best=$(awk -v s="$start" -v e="$end" -v b="$best" 'BEGIN { t = e - s; print (b == "" || t < b) ? t : b }')
    done
    echo "$best"
}

build_run() { "$vok" build "$work/mod" "$work/game" "$work/out" > /dev/null || exit 1; }
copy_run() { cp -r "$work/game" "$work/out"; }

built=$(best_seconds build_run)
cmp -s "$work/out/ZEZIV.EXE" "$work/game/ZEZIV.EXE" || { echo "the build changed zeziv.exe" >&2; exit 1; }
copied=$(best_seconds copy_run)
echo "$count levels replaced by pictures, best of $runs, $(nproc) cores"
awk -v b="$built" -v c="$copied" 'BEGIN {
    printf "%-36s %7.3f s\n", "zeziv-vok build MOD GAME OUT", b
    printf "%-36s %7.3f s\n", "cp -r GAME OUT", c
    printf "%-36s %7.1f x\n", "build / cp -r", b / c }'
