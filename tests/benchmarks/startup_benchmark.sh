#!/bin/sh
# Start-up time from process start to the launcher's first paint, against a bare Qt Widgets window
# shown the same way: medians of hyperfine runs under Xvfb and on the offscreen platform.
# Both programs end at their first paint when ZEZIV_VOK_EXIT_AFTER_SHOW is set.
#   tests/benchmarks/startup_benchmark.sh [BUILD_DIR] [RUNS]
# Needs hyperfine, jq and xvfb-run (Debian: hyperfine, jq, xvfb). Build zeziv-vok and bare_window first.
set -eu

build=$(cd "${1:-build}" && pwd)
runs=${2:-40}
vok="$build/src/zeziv-vok"
bare="$build/tests/bare_window"
for program in "$vok" "$bare"; do
    [ -x "$program" ] || { echo "missing $program: build zeziv-vok and bare_window" >&2; exit 1; }
done

# An empty folder to start in: the file browser lists the current folder.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

export ZEZIV_VOK_EXIT_AFTER_SHOW=1

measure() # PLATFORM_LABEL JSON_FILE [WRAPPER...]
{
    label=$1 json=$2
    shift 2
    "$@" hyperfine --shell=none --style=none --warmup 5 --runs "$runs" --export-json "$json" \
        -n zeziv-vok "$vok" -n bare "$bare" > /dev/null
    jq -r --arg platform "$label" '
        (.results | map({(.command): .median}) | add) as $m
        | .results[] | [$platform, .command, (.median * 1000 * 10 | round / 10),
                        ((.median / $m.bare) * 100 | round / 100)] | @tsv' "$json"
}

printf 'platform\tprogram\tmedian ms\tx bare\n'
measure offscreen "$work/offscreen.json" env QT_QPA_PLATFORM=offscreen
measure xvfb "$work/xvfb.json" xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb
