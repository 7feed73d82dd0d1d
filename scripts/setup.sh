#!/usr/bin/env bash
# Shared by ./run, ./test and scripts/package.sh: installing the Debian packages that are missing,
# configuring and building. Sourced for its functions; run on its own, it installs, configures and
# builds everything, as ./test does before its tests.
#
# With VOK_QUIET=1 every step prints one line (a build its percentage on that line, on a terminal)
# and its full output only when it fails.

vok_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
vok_build_dir="${ZEZIV_VOK_BUILD_DIR:-$vok_root/build}"
# fonts-dejavu-extra: the windows are laid out in DejaVu Sans Condensed, and the tests measure them.
# qt6-tools-dev and qt6-l10n-tools: CMake's lupdate and lrelease; qt6-translations-l10n: Qt's own texts.
vok_packages=(g++ make cmake pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev libspng-dev libdeflate-dev
              libgtest-dev libgmock-dev libbenchmark-dev desktop-file-utils bash-completion zsh
              python3-jsonschema man-db fonts-dejavu-extra qt6-tools-dev qt6-l10n-tools qt6-translations-l10n)
# What tests/benchmarks/compare_pillow.py, png_sizes.sh and bps_against_xdelta3.py measure against
# (Pillow, optipng, xdelta3) and check with (pngcheck); the build and tests do without them.
vok_benchmark_packages=(python3-pil optipng pngcheck xdelta3)

# Runs "$@" as the step called $1 (the rest is the command).
vok_step() {
  local label=$1
  shift
  if [ "${VOK_QUIET:-0}" != 1 ]; then
    "$@"
    return
  fi
  local log status errexit=$-
  log="$(mktemp "${TMPDIR:-/tmp}/zeziv-vok-step.XXXXXX")"
  set +e
  if [ -t 1 ]; then
    "$@" 2>&1 | tee "$log" | vok_show_percentage "$label"
    status=${PIPESTATUS[0]}
  else
    echo "$label"
    "$@" >"$log" 2>&1
    status=$?
  fi
  [[ $errexit != *e* ]] || set -e
  if [ "$status" -ne 0 ]; then
    echo "$label failed:" >&2
    cat "$log" >&2
  fi
  rm -f "$log"
  return "$status"
}

# Reads a build's output and keeps its latest "[ 42%]" on the label's line.
vok_show_percentage() {
  local line percent=""
  printf '%s' "$1"
  while IFS= read -r line; do
    if [[ $line =~ ^\[\ *([0-9]+)%\] ]] && [ "${BASH_REMATCH[1]}" != "$percent" ]; then
      percent=${BASH_REMATCH[1]}
      printf '\r%s %3s%%' "$1" "$percent"
    fi
  done
  printf '\n'
}

# Installs those of the given Debian packages that are not installed (all of vok_packages by default).
vok_install_missing() {
  local wanted=("$@") missing=() p
  [ ${#wanted[@]} -gt 0 ] || wanted=("${vok_packages[@]}")
  # One query for all of them: this runs before every start.
  local installed
  installed="$(dpkg-query -W -f='${Package} ${Status}\n' "${wanted[@]}" 2>/dev/null | awk '/ install ok installed$/ {print $1}')" || true
  for p in "${wanted[@]}"; do
    grep -qx -- "$p" <<<"$installed" || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0

  local sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "error: these Debian packages are missing and neither root nor sudo is available:" >&2
      echo "  ${missing[*]}" >&2
      echo "install them with: apt-get install ${missing[*]}" >&2
      return 1
    fi
    sudo_cmd=(sudo)
  fi
  if ! vok_step "Installing missing packages: ${missing[*]}" \
       "${sudo_cmd[@]}" sh -c 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$@"' \
       sh "${missing[@]}"; then
    echo "error: could not install: ${missing[*]}" >&2
    echo "install them with: apt-get install ${missing[*]}" >&2
    return 1
  fi
}

# Configures the build directory the first time, or when the tests were switched off and $1 is "tests".
vok_configure() {
  # Makefiles rather than Ninja: with Ninja, moc is not rerun for a newly added header.
  if [ -f "$vok_build_dir/CMakeCache.txt" ] && grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja' "$vok_build_dir/CMakeCache.txt"; then
    rm -rf "$vok_build_dir"
  fi
  if [ ! -f "$vok_build_dir/CMakeCache.txt" ]; then
    vok_step "Configuring ${vok_build_dir#"$vok_root"/}" \
      cmake -S "$vok_root" -B "$vok_build_dir" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo
  elif [ "${1:-}" = tests ] && grep -q '^ZEZIV_VOK_TESTS:BOOL=OFF' "$vok_build_dir/CMakeCache.txt"; then
    vok_step "Configuring ${vok_build_dir#"$vok_root"/} with the tests" cmake -DZEZIV_VOK_TESTS=ON "$vok_build_dir"
  fi
}

# Builds the given targets, or everything.
vok_build() {
  local targets=()
  [ $# -eq 0 ] || targets=(--target "$@")
  vok_step "Building ${*:-everything}" cmake --build "$vok_build_dir" --parallel "$(nproc)" "${targets[@]}"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  vok_install_missing
  vok_configure tests
  vok_build
fi
