#!/usr/bin/env bash
# Builds the Debian package zeziv-vok_<version>_<arch>.deb in the repository's folder, from a
# build of its own (build-package/, no tests). Install it with: sudo apt-get install ./zeziv-vok_*.deb
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
VOK_QUIET=1
vok_build_dir="$vok_root/build-package"

# dpkg-dev and file: the package's library dependencies are read from the program by dpkg-shlibdeps.
vok_install_missing g++ make cmake pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev libspng-dev libdeflate-dev dpkg-dev file lintian
vok_step "Configuring build-package" \
  cmake -S "$vok_root" -B "$vok_build_dir" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
        -DZEZIV_VOK_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr
vok_build zeziv-vok
rm -f "$vok_build_dir"/zeziv-vok_*.deb
vok_step "Packaging" cpack -G DEB --config "$vok_build_dir/CPackConfig.cmake" -B "$vok_build_dir"
package="$(ls "$vok_build_dir"/zeziv-vok_*.deb)"
mv -f "$package" "$vok_root/"
package="$vok_root/$(basename "$package")"
# Debian's own check of the package: any error or warning fails the build of it.
vok_step "Checking the package with lintian" lintian --fail-on error,warning "$package"
echo "Built $package"
echo "Install it with: sudo apt-get install $package"
