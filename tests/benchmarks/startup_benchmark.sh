#!/bin/sh
# Start-up time from process start to the launcher's first paint, against a bare Qt Widgets window
# shown the same way (and the same window with two captions in the launcher's fonts: what drawing
# any text costs first). Medians of hyperfine runs under Xvfb and on the offscreen platform; the
# programs take turns, a few runs each round, so that a busy machine weighs on all of them alike.
# Every program ends at its first paint when ZEZIV_VOK_EXIT_AFTER_SHOW is set. With OTHER_BUILD_DIR
# that build's zeziv-vok (one with the same exit hook) takes its turns too, as "other".
#   tests/benchmarks/startup_benchmark.sh [BUILD_DIR] [ROUNDS] [OTHER_BUILD_DIR]
# Needs hyperfine, jq and xvfb-run (Debian: hyperfine, jq, xvfb). Build zeziv-vok and bare_window first.
set -eu

if [ "${1:-}" = "--rounds" ]; then
    # The rounds on one platform, inside one X server under Xvfb: --rounds OUT ROUNDS VOK BARE [OTHER]
    out=$2 rounds=$3 vok=$4 bare=$5 other=${6:-}
    round=$(mktemp)
    i=0
    while [ "$i" -lt "$rounds" ]; do
        hyperfine --shell=none --style=none --warmup 1 --runs 5 --export-json "$round" \
            -n zeziv-vok "$vok" -n bare "$bare" -n bare+captions "$bare captions" \
            ${other:+-n other "$other"} > /dev/null
        jq -r '.results[] | .command as $c | .times[] | "\($c) \(.)"' "$round" >> "$out"
        i=$((i + 1))
    done
    rm -f "$round"
    exit 0
fi

build=$(cd "${1:-build}" && pwd)
rounds=${2:-8}
vok="$build/src/zeziv-vok"
bare="$build/tests/bare_window"
other=
[ -z "${3:-}" ] || other="$(cd "$3" && pwd)/src/zeziv-vok"
for program in "$vok" "$bare" ${other:+"$other"}; do
    [ -x "$program" ] || { echo "missing $program: build zeziv-vok and bare_window" >&2; exit 1; }
done
self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")

# An empty folder to start in: the file browser lists the current folder.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export ZEZIV_VOK_EXIT_AFTER_SHOW=1

QT_QPA_PLATFORM=offscreen sh "$self" --rounds "$work/offscreen" "$rounds" "$vok" "$bare" "$other"
xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb \
    sh "$self" --rounds "$work/xvfb" "$rounds" "$vok" "$bare" "$other"

printf 'platform\tprogram\tmedian ms\tx bare\n'
for platform in offscreen xvfb; do
    sort -k1,1 -k2,2g "$work/$platform" | awk -v platform="$platform" '
        { t[$1, ++n[$1]] = $2 }
        END {
            count = split("zeziv-vok other bare bare+captions", order, " ")
            for (k in n) median[k] = n[k] % 2 ? t[k, (n[k] + 1) / 2] : (t[k, n[k] / 2] + t[k, n[k] / 2 + 1]) / 2
            for (i = 1; i <= count; ++i)
                if (order[i] in n)
                    printf "%s\t%s\t%.1f\t%.2f\n", platform, order[i], median[order[i]] * 1000, median[order[i]] / median["bare"]
        }'
done
