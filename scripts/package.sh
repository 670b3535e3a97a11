#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Fernwick Audio effect suite authors
# Builds the packages into dist/:
#   dist/fernwick-suite_<version>_amd64.deb   Debian package (Linux x86_64)
#   dist/fernwick-suite-<version>-win32.zip   32-bit Windows DLLs
#   dist/fernwick-suite-<version>-win64.zip   64-bit Windows DLLs, .clap files and VST3 bundles
# and runs lintian on the Debian package (errors fail the script).
#
# Builds in build-package/, build-package-win32/ and build-package-win64/
# (Release). PACKAGE_SKIP_WINDOWS=1 makes only the Debian package.
# Installs what a fresh Debian 12 machine lacks (as root).
set -euo pipefail
cd "$(dirname "$0")/.."
# Parallel jobs: the cores, at most 8 (JOBS=N to choose).
jobs=${JOBS:-$(cores=$(nproc); echo $((cores < 8 ? cores : 8)))}

scripts/install-deps.sh
needed=(dpkg-dev file lintian help2man)
[[ "${PACKAGE_SKIP_WINDOWS:-0}" == 1 ]] || needed+=(g++-mingw-w64-i686 g++-mingw-w64-x86-64)
# shellcheck source=lib/install-packages.sh
. scripts/lib/install-packages.sh
install_packages "${needed[@]}"

mkdir -p dist
rm -f dist/fernwick-suite_*.deb dist/fernwick-suite-*.zip

# package <build dir> <generator> <cmake args...>: configure, build the
# plug-ins (and plughost where it is built), run CPack, copy the result to dist/.
package() {
  local dir=$1 generator=$2; shift 2
  echo "=== $dir ($generator) ==="
  # Only what the package holds is built: no tests, and `install` does not
  # build every target first.
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DSUITE_BUILD_TESTS=OFF \
        -DSUITE_PACKAGE=ON -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON "$@" >/dev/null
  # Our plug-ins, as the configured build lists them (one a line).
  local targets
  mapfile -t targets <"$dir/suite-plugins.txt"
  if ((${#targets[@]} == 0)); then echo "$dir/suite-plugins.txt names no plug-ins" >&2; exit 1; fi
  # The Debian package also holds each plug-in's LV2 edition.
  local plugins=("${targets[@]}")
  [[ $generator == DEB ]] && targets+=(plughost plughost_manual "${plugins[@]/%/_lv2}")
  # And its CLAP and VST3 editions, where the build makes them (64-bit builds).
  grep -q '^SUITE_CLAP:INTERNAL=ON$' "$dir/CMakeCache.txt" && targets+=("${plugins[@]/%/_clap}")
  grep -q '^SUITE_VST3:INTERNAL=ON$' "$dir/CMakeCache.txt" && targets+=("${plugins[@]/%/_vst3}")
  cmake --build "$dir" -j"$jobs" --target "${targets[@]}"
  rm -rf "$dir/_cpack"
  cpack --config "$dir/CPackConfig.cmake" -G "$generator" -B "$dir/_cpack" >/dev/null
  local made
  made=$(find "$dir/_cpack" -maxdepth 1 -type f \( -name '*.deb' -o -name '*.zip' \))
  if [[ $(wc -l <<<"$made") -ne 1 || -z $made ]]; then
    echo "CPack made [$made] in $dir/_cpack, expected one package" >&2
    exit 1
  fi
  cp "$made" dist/
  made_package=dist/$(basename "$made")
  echo "$made_package"
}

package build-package DEB
deb=$made_package
echo "=== lintian $deb ==="
# Errors fail; warnings are shown (and the note that lintian runs as root is not).
status=0
report=$(lintian --fail-on error "$deb" 2>&1) || status=$?
grep -v 'running with root privileges' <<<"$report" || true
if ((status)); then echo "lintian found errors in $deb (exit $status)" >&2; exit 1; fi

if [[ "${PACKAGE_SKIP_WINDOWS:-0}" != 1 ]]; then
  package build-package-win32 ZIP -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-i686.cmake -DSUITE_BUILD_TOOLS=OFF
  package build-package-win64 ZIP -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake -DSUITE_BUILD_TOOLS=OFF
fi
echo "packages in dist/:"
ls -l dist/
