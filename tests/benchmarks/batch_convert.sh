#!/bin/bash
# Many levels to PNG: one run of "zeziv-vok convert --to png -o DIR FILE..." against one process a
# level started by xargs -P, and against ImageMagick's mogrify on the same levels as 8-bit BMPs.
# The levels are random pixels made here; the best of RUNS rounds of each is reported.
# Usage: tests/benchmarks/batch_convert.sh [BUILD_DIR]   (default: build)
#   COUNT=1000 levels, RUNS=3 rounds, JOBS=15 processes for xargs -P
# mogrify is /usr/bin/mogrify of Debian's imagemagick package (apt-get install imagemagick); without
# it that row is left out.
set -euo pipefail
build=${1:-build}
vok=$(cd "$(dirname "$build/src/zeziv-vok")" && pwd)/zeziv-vok
[ -x "$vok" ] || { echo "missing $vok: cmake --build $build --target zeziv-vok" >&2; exit 1; }
count=${COUNT:-1000}
runs=${RUNS:-3}
jobs=${JOBS:-15}
mogrify=/usr/bin/mogrify
unset DISPLAY WAYLAND_DISPLAY

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/levels" "$work/bmp"
cd "$work/levels"
for ((i = 0; i < count; ++i)); do
    head -c 176400 /dev/urandom > "level$i.lev"
done
"$vok" convert --to bmp -o "$work/bmp" -q ./*.lev

# Wall seconds of the best of $runs runs of "$@", each into an emptied $work/out.
best_seconds() {
    local best="" run start end
    for ((run = 0; run < runs; ++run)); do
        rm -rf "$work/out"
        mkdir "$work/out"
        start=$(date +%s.%N)
        "$@"
        end=$(date +%s.%N)
        best=$(awk -v s="$start" -v e="$end" -v b="$best" 'BEGIN { t = e - s; print (b == "" || t < b) ? t : b }')
    done
    local made
    made=$(find "$work/out" -name '*.png' | wc -l)
    [ "$made" -eq "$count" ] || { echo "$* made $made pictures of $count" >&2; exit 1; }
    echo "$best"
}

one_run() { "$vok" convert --to png -o "$work/out" -q ./*.lev; }
# One process a level, as a shell loop would start them, with no shell between.
process_each() {
    printf '%s\0' ./*.lev | xargs -0 -P "$jobs" -I{} "$vok" convert {} "$work/out/{}.png"
}
magick() { (cd "$work/bmp" && "$mogrify" -format png -path "$work/out" ./*.bmp); }

report() { # label seconds
    awk -v label="$1" -v s="$2" -v n="$count" 'BEGIN { printf "%-44s %7.2f s  %6.2f ms a file\n", label, s, s * 1000 / n }'
}

# Each time taken apart from its report, so that a failing run ends the script.
one=$(best_seconds one_run)
each=$(best_seconds process_each)
echo "$count random levels (504 x 350), best of $runs, $(nproc) cores"
report "zeziv-vok convert --to png -o DIR FILE..." "$one"
report "xargs -P $jobs zeziv-vok convert FILE OUT" "$each"
if [ -x "$mogrify" ]; then
    magick_seconds=$(best_seconds magick)
    report "mogrify -format png (the levels as 8-bit BMPs)" "$magick_seconds"
else
    echo "mogrify: not installed (apt-get install imagemagick)"
fi
