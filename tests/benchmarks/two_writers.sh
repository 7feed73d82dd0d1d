#!/usr/bin/env bash
# Two `zeziv-vok apply` runs on one zeziv.exe at once, ROUNDS times (200 by default): one sets
# weapon 3's gravity, the other weapon 4's gravity and object 2's speed. Counts the rounds in which a
# change is missing afterwards, and the runs that failed.
# Usage: tests/benchmarks/two_writers.sh [ROUNDS]   (with the build in build/, or ZEZIV_VOK_BUILD_DIR)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${ZEZIV_VOK_BUILD_DIR:-$root/build}"
rounds="${1:-200}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
echo '{"weapons": {"3": {"gravity": 77}}}' >one.json
echo '{"weapons": {"4": {"gravity": 66}}, "objects": {"2": {"speed": 55}}}' >two.json
lost=0 failed=0
for ((i = 0; i < rounds; i++)); do
  "$build/tests/write_synthetic_exe" zeziv.exe
  "$build/src/zeziv-vok" apply zeziv.exe one.json 2>>errors.txt & a=$!
  "$build/src/zeziv-vok" apply zeziv.exe two.json 2>>errors.txt & b=$!
  wait $a || failed=$((failed + 1))
  wait $b || failed=$((failed + 1))
  dump="$("$build/src/zeziv-vok" dump zeziv.exe)"
  w3=$(python3 -c 'import json,sys; d=json.load(sys.stdin); print(d["weapons"][2]["gravity"], d["weapons"][3]["gravity"], d["objects"][1]["speed"])' <<<"$dump")
  [ "$w3" = "77 66 55" ] || lost=$((lost + 1))
done
echo "rounds: $rounds, rounds with a change lost: $lost, failed runs: $failed"
sort errors.txt | uniq -c | head -5
