#!/usr/bin/env bash
# Fuzzes every reader: scripts/fuzz.sh SECONDS runs each target in tests/fuzz for SECONDS under
# AddressSanitizer and UndefinedBehaviorSanitizer and fails on any crash, leak or failed property.
# Installs clang and its libFuzzer runtime from Debian when they are missing, builds into
# build-fuzz/ (ZEZIV_VOK_FUZZ_BUILD_DIR), keeps each target's corpus there, and checks that an
# exception from an event handler leaks nothing.
set -euo pipefail

seconds="${1:-60}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${ZEZIV_VOK_FUZZ_BUILD_DIR:-$here/build-fuzz}"

fuzzer_links() {
  local probe
  probe="$(mktemp -d)"
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' > "$probe/p.cpp"
  clang++ -fsanitize=fuzzer,address,undefined "$probe/p.cpp" -o "$probe/p" >/dev/null 2>&1
  local status=$?
  rm -rf "$probe"
  return $status
}

# What the fuzz build needs from Debian: clang with libFuzzer, and what the program builds with.
packages=(clang libclang-rt-14-dev cmake make pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev libspng-dev libdeflate-dev)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "error: missing and neither root nor sudo is available: ${missing[*]}" >&2
      echo "install them with: apt-get install ${missing[*]}" >&2
      exit 1
    fi
    sudo_cmd=(sudo)
  fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
if ! fuzzer_links; then
  echo "error: clang++ -fsanitize=fuzzer,address,undefined does not link a program" >&2
  exit 1
fi

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$here" -B "$build_dir" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZEZIV_VOK_FUZZ=ON -DZEZIV_VOK_TESTS=OFF >/dev/null
fi
cmake --build "$build_dir" --target fuzz_all --parallel "$(nproc)"

# The targets' own files go to memory where there is some: every run writes and syncs files.
work="$(mktemp -d "${ZEZIV_VOK_FUZZ_TMP:-$( [ -d /dev/shm ] && echo /dev/shm || echo /tmp )}/zeziv-vok-fuzz.XXXXXX")"
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work" QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"

"$build_dir/tests/fuzz/make_fuzz_seeds" "$work/seeds"
echo "== event_leak_check"
"$build_dir/tests/fuzz/event_leak_check"

failed=()
for target in "$build_dir"/tests/fuzz/*_fuzz; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  name="$(basename "$target")"
  corpus="$build_dir/corpus/$name"
  mkdir -p "$corpus" "$work/$name"
  echo "== $name for ${seconds}s"
  log="$work/$name.log"
  if (cd "$work/$name" && "$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=3072 -print_final_stats=1 \
        -artifact_prefix="$build_dir/crash-$name-" "$corpus" "$work/seeds/$name" >"$log" 2>&1); then
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
    echo "   ${runs:-?} runs, corpus $(ls "$corpus" | wc -l) inputs"
  else
    tail -40 "$log"
    failed+=("$name")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing failed: ${failed[*]} (inputs saved as $build_dir/crash-*)" >&2
  exit 1
fi
echo "every target ran ${seconds}s without a finding"
