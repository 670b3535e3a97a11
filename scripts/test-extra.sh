#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Fernwick Audio effect suite authors
# The deliverable forms beyond the native 64-bit Linux build (scripts/test.sh
# runs this last): the 32-bit Windows DLLs (the specified form) and the 64-bit
# ones with the .clap files, checked for their export and import tables and
# tested under Wine; the
# 32-bit Linux plug-ins with the whole test suite; and `cmake --install` of
# the Linux plug-ins.
#
# Where the kernel runs no 32-bit x86 programs, the 32-bit Linux suite runs
# under qemu-i386 instead, and the 32-bit Windows DLLs are built and their
# tables checked, but not run. The closing lines say what ran where.
#
# SUITE_BUILD_LOCK=<file>: wrap every build and test step in flock on that
# file (for machines shared by several builds).
set -euo pipefail
cd "$(dirname "$0")/.."

# Parallel jobs: the cores, at most 8 (JOBS=N to choose).
jobs=${JOBS:-$(cores=$(nproc); echo $((cores < 8 ? cores : 8)))}
locked=()
if [[ -n "${SUITE_BUILD_LOCK:-}" ]]; then locked=(flock "$SUITE_BUILD_LOCK"); fi

phase_start=$SECONDS
phase() {  # phase <name>: reports how long the previous phase took
  echo "=== $1 (after $((SECONDS - phase_start)) s) ==="
}

# Packages are installed only where missing (as root).
# shellcheck source=lib/install-packages.sh
. scripts/lib/install-packages.sh

# Some x86-64 kernels run no 32-bit x86 programs at all ("Exec format
# error"). Found out once, by building and running a tiny -m32 program;
# SUITE_I386=no makes the script act as on such a machine.
detect_i386() {
  local dir
  dir=$(mktemp -d /tmp/suite-i386.XXXXXX)
  printf '#include <math.h>\nint main(void) { return sqrt(4.0) == 2.0 ? 0 : 1; }\n' > "$dir/probe.c"
  runs_i386=no
  if [[ "${SUITE_I386:-}" != no ]] && gcc -m32 -msse2 -mfpmath=sse "$dir/probe.c" -o "$dir/probe" -lm 2>/dev/null &&
     "$dir/probe" 2>/dev/null; then
    runs_i386=yes
  fi
  rm -rf "$dir"
  if [[ $runs_i386 == yes ]]; then
    echo "this machine runs 32-bit x86 programs natively"
  else
    echo "this machine runs no 32-bit x86 programs: the 32-bit Linux suite runs under qemu-i386, the 32-bit Windows DLLs are built and checked but not run under Wine"
  fi
}

# One fresh, headless Wine prefix per Windows form, removed at the end. The
# loader is named explicitly, so the 64-bit form never needs i386 support.
wine_prefixes=()
cleanup_wine() {
  local prefix
  for prefix in "${wine_prefixes[@]}"; do
    WINEPREFIX=$prefix "$wine_dir/wineserver" -k >/dev/null 2>&1 || true
    rm -rf "$prefix"
  done
}
start_wine() {  # start_wine <win32|win64> <loader>: sets WINEPREFIX, WINEARCH
  WINEARCH=$1
  WINEPREFIX=$(mktemp -d /tmp/suite-wine.XXXXXX)
  rmdir "$WINEPREFIX"  # wineboot makes it, for the architecture asked for
  wine_prefixes+=("$WINEPREFIX")
  export WINEPREFIX WINEARCH WINEDEBUG=-all WINELOADER=$2
  unset DISPLAY WAYLAND_DISPLAY
  "$2" wineboot -i >/dev/null 2>&1
}

configure_and_build() {  # configure_and_build <dir> <target or ""> <cmake args...>
  local dir=$1 target=$2
  shift 2
  "${locked[@]}" cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DSUITE_BUILD_TOOLS=OFF "$@" >/dev/null
  if [[ -n "$target" ]]; then
    "${locked[@]}" cmake --build "$dir" -j"$jobs" --target "$target"
  else
    "${locked[@]}" cmake --build "$dir" -j"$jobs"
  fi
}

run_tests() {  # run_tests <dir> [ctest args...]
  local dir=$1
  shift
  (cd "$dir" && "${locked[@]}" ctest --output-on-failure -j"$jobs" "$@")
}

# The Windows builds make only the DLLs and the cross-form test program (and,
# 64-bit, the .clap files, the VST3 bundles and the CLAP and VST3 test
# hosts' programs); CTest runs them through the given Wine loader. Without a
# loader only the DLLs are built, and their export and import tables checked.
windows_form() {  # windows_form <dir> <toolchain> [<wine loader>]
  local dir=$1 toolchain=$2 loader=${3:-} tests=Cross
  if [[ -n "$loader" ]]; then
    configure_and_build "$dir" cross_tests -DCMAKE_TOOLCHAIN_FILE="cmake/toolchains/$toolchain.cmake" \
      -DSUITE_RUN_CROSS_PROGRAM=ON -DCMAKE_CROSSCOMPILING_EMULATOR="$loader"
  else
    configure_and_build "$dir" cross_tests -DCMAKE_TOOLCHAIN_FILE="cmake/toolchains/$toolchain.cmake" \
      -DSUITE_RUN_CROSS_PROGRAM=OFF
  fi
  if grep -q '^SUITE_CLAP:INTERNAL=ON$' "$dir/CMakeCache.txt"; then
    "${locked[@]}" cmake --build "$dir" -j"$jobs" --target clap_tests
    tests+='|Clap'
  fi
  if grep -q '^SUITE_VST3:INTERNAL=ON$' "$dir/CMakeCache.txt"; then
    "${locked[@]}" cmake --build "$dir" -j"$jobs" --target vst3_tests
    tests+='|Vst3'
  fi
  run_tests "$dir" -R "^($tests)"
}

# The Linux plug-ins land in <prefix>/lib/vst, one file per plug-in built.
check_install() {
  local stage built installed
  stage=$(mktemp -d /tmp/suite-install.XXXXXX)
  cmake --install build --prefix "$stage" >/dev/null
  built=$(cd build/plugins && ls -- *.so)
  installed=$(cd "$stage/lib/vst" && ls -- *.so)
  rm -rf "$stage"
  if [[ -z "$built" || "$built" != "$installed" ]]; then
    echo "cmake --install put [$installed] in lib/vst; the build made [$built]" >&2
    exit 1
  fi
  echo "installed into <prefix>/lib/vst:" $installed
}

ran=()  # what ran where, for the closing lines

phase "cross toolchains, qemu and Wine"
install_packages g++-multilib g++-mingw-w64-i686 g++-mingw-w64-x86-64 qemu-user wine wine64
detect_i386
if [[ $runs_i386 == yes ]]; then
  if ! dpkg -s wine32:i386 >/dev/null 2>&1; then
    dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
  fi
  install_packages wine32:i386
fi
wine_dir=/usr/lib/wine
trap cleanup_wine EXIT

phase "Windows 64-bit (build-win64, Wine 64-bit)"
start_wine win64 "$wine_dir/wine64"
windows_form build-win64 mingw-w64-x86_64 "$wine_dir/wine64"
ran+=("Windows 64-bit DLLs, .clap files and VST3 bundles: export/import tables checked, tests (the CLAP and VST3 test hosts' too) run under Wine 64-bit")

phase "Windows 32-bit (build-win32)"
if [[ $runs_i386 == yes ]]; then
  start_wine win32 "$wine_dir/wine"
  windows_form build-win32 mingw-w64-i686 "$wine_dir/wine"
  ran+=("Windows 32-bit DLLs: export/import tables checked, tests run under Wine 32-bit")
else
  windows_form build-win32 mingw-w64-i686
  echo "Windows 32-bit DLLs: built and their export/import tables checked; their Wine tests were not run: this machine's kernel runs no 32-bit x86 programs, so 32-bit Wine cannot start"
  ran+=("Windows 32-bit DLLs: export/import tables checked, Wine tests not run (this kernel runs no 32-bit x86 programs)")
fi

phase "Linux 32-bit (build-linux32)"
if [[ $runs_i386 == yes ]]; then
  configure_and_build build-linux32 "" -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/linux-i686.cmake \
    -DCMAKE_CROSSCOMPILING_EMULATOR=
  run_tests build-linux32
  ran+=("Linux 32-bit suite: run natively")
else
  configure_and_build build-linux32 "" -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/linux-i686.cmake \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v qemu-i386)"
  run_tests build-linux32
  ran+=("Linux 32-bit suite: run under qemu-i386 (emulated)")
fi

phase "install (build)"
if [[ ! -d build/plugins ]]; then configure_and_build build ""; fi
check_install
ran+=("cmake --install of the Linux 64-bit plug-ins: checked")

phase "every form passed"
printf '  %s\n' "${ran[@]}"
