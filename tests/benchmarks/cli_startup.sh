#!/bin/sh
# A level conversion by the command line, start to exit, against a bare QCoreApplication program
# (the goal: at most 1.6 times its CPU time), and against the same bare program made to load Qt Gui
# and Widgets (what loading those costs). The programs take turns, one run each per round, all on
# one core, so that a busy machine slows each alike; each one's CPU time (user and system, of that
# process alone) is reported as the median of the rounds.
# Usage: tests/benchmarks/cli_startup.sh [BUILD_DIR]   (default: build; ROUNDS=200, CORE=the last one)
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
python3 - "$work" "$vok" "$bare" "$linked" "${ROUNDS:-200}" "${CORE:-}" <<'PY'
import os, statistics, sys
work, vok, bare, linked, rounds, core = sys.argv[1:7]
core = int(core) if core else max(os.sched_getaffinity(0))
os.sched_setaffinity(0, {core})
level = os.path.join(work, "level.lev")
programs = {
    "bare": [bare],
    "linked": [linked],
    "png": [vok, "convert", level, os.path.join(work, "level.png")],
    "bmp": [vok, "convert", level, os.path.join(work, "level.bmp")],
}
def cpu_ms(argv):
    pid = os.fork()
    if pid == 0:
        null = os.open(os.devnull, os.O_WRONLY)
        os.dup2(null, 1)
        os.dup2(null, 2)
        os.execv(argv[0], argv)
    _, status, usage = os.wait4(pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("%s failed" % " ".join(argv))
    return (usage.ru_utime + usage.ru_stime) * 1000
times = {name: [] for name in programs}
for _ in range(10):
    for argv in programs.values():
        cpu_ms(argv)
for _ in range(int(rounds)):
    for name, argv in programs.items():
        times[name].append(cpu_ms(argv))
m = {name: statistics.median(t) for name, t in times.items()}
print("CPU time, median of %s rounds on core %d" % (rounds, core))
print("bare QCoreApplication              %6.2f ms" % m["bare"])
print("  the same, loading Qt Widgets/Gui %6.2f ms  %.2f x" % (m["linked"], m["linked"] / m["bare"]))
print("level to .png                      %6.2f ms  %.2f x bare" % (m["png"], m["png"] / m["bare"]))
print("level to .bmp                      %6.2f ms  %.2f x bare" % (m["bmp"], m["bmp"] / m["bare"]))
PY
