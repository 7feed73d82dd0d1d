#!/bin/sh
# A level conversion by the command line, start to exit, against a bare QCoreApplication program
# started on the same machine (the goal: at most three times as long), and against the same bare program
# made to load the Qt libraries zeziv-vok loads (what is left is the command's own work).
# Usage: tests/benchmarks/cli_startup.sh [BUILD_DIR]   (default: build)
# Uses hyperfine when it is installed (apt-get install hyperfine), a timed loop otherwise.
set -eu
build=${1:-build}
vok=$build/src/zeziv-vok
bare=$build/tests/bare_core_app
linked=$build/tests/bare_core_app_widgets
for program in "$vok" "$bare" "$linked"; do
    [ -x "$program" ] || {
        echo "missing $program: cmake --build $build --target zeziv-vok bare_core_app bare_core_app_widgets" >&2
        exit 1
    }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -c 176400 /dev/urandom > "$work/level.lev"
unset DISPLAY WAYLAND_DISPLAY
to_png="$vok convert $work/level.lev $work/level.png"
to_bmp="$vok convert $work/level.lev $work/level.bmp"
runs=${RUNS:-200}

report() { # bare linked png bmp, in milliseconds
    awk -v bare="$1" -v linked="$2" -v png="$3" -v bmp="$4" 'BEGIN {
        printf "bare QCoreApplication              %6.1f ms\n", bare
        printf "  the same, loading Qt Widgets/Gui %6.1f ms  %.2f x\n", linked, linked / bare
        printf "level to .png                      %6.1f ms  %.2f x bare, %.2f x the same with Qt Gui\n", png, png / bare, png / linked
        printf "level to .bmp                      %6.1f ms  %.2f x bare, %.2f x the same with Qt Gui\n", bmp, bmp / bare, bmp / linked
    }'
}

if command -v hyperfine > /dev/null; then
    hyperfine -N --warmup 10 --runs "$runs" --export-json "$work/times.json" "$bare" "$linked" "$to_png" "$to_bmp" > /dev/null
    report $(python3 -c 'import json, sys
print(" ".join("%.3f" % (r["mean"] * 1000) for r in json.load(open(sys.argv[1]))["results"]))' "$work/times.json")
else
    mean_ms() { # mean milliseconds of $runs runs of the command
        start=$(date +%s%N)
        i=0
        while [ $i -lt "$runs" ]; do "$@" > /dev/null; i=$((i + 1)); done
        awk -v ns=$(( $(date +%s%N) - start )) -v runs="$runs" 'BEGIN { printf "%.3f", ns / runs / 1e6 }'
    }
    report "$(mean_ms $bare)" "$(mean_ms $linked)" "$(mean_ms $to_png)" "$(mean_ms $to_bmp)"
fi
