#!/usr/bin/env bash
# The deliverable forms beyond the native 64-bit Linux build (scripts/test.sh
# runs this last): the 32-bit Windows DLLs (the specified form) and the 64-bit
# ones, checked for their export and import tables and tested under Wine; the
# 32-bit Linux plug-ins with the whole test suite run natively; and
# `cmake --install` of the Linux plug-ins.
#
# SUITE_BUILD_LOCK=<file>: wrap every build and test step in flock on that
# file (for machines shared by several builds).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${JOBS:-2}
locked=()
if [[ -n "${SUITE_BUILD_LOCK:-}" ]]; then locked=(flock "$SUITE_BUILD_LOCK"); fi

phase_start=$SECONDS
phase() {  # phase <name>: reports how long the previous phase took
  echo "=== $1 (after $((SECONDS - phase_start)) s) ==="
}

install_cross_tools() {
  local packages=(g++-mingw-w64-i686 g++-mingw-w64-x86-64 g++-multilib wine wine64 wine32:i386)
  local missing=() p
  for p in "${packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  if [[ $(id -u) -ne 0 ]]; then
    echo "missing packages: ${missing[*]} (run as root to install them)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
  apt-get update -q -o DPkg::Lock::Timeout=900
  apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=900 "${missing[@]}"
}

# One fresh, headless Wine prefix for this run, removed at the end.
start_wine() {
  WINEPREFIX=$(mktemp -d /tmp/suite-wine.XXXXXX)
  export WINEPREFIX WINEDEBUG=-all
  unset DISPLAY WAYLAND_DISPLAY
  trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$WINEPREFIX"' EXIT
  wineboot -i >/dev/null 2>&1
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

# The Windows builds make only the DLLs and the cross-form test program; CTest
# runs it through Wine (the toolchain's CMAKE_CROSSCOMPILING_EMULATOR).
windows_form() {  # windows_form <dir> <toolchain>
  configure_and_build "$1" cross_tests -DCMAKE_TOOLCHAIN_FILE="cmake/toolchains/$2.cmake"
  run_tests "$1" -R '^Cross'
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

phase "cross toolchains and Wine"
install_cross_tools
start_wine

phase "Windows 32-bit (build-win32)"
windows_form build-win32 mingw-w64-i686

phase "Windows 64-bit (build-win64)"
windows_form build-win64 mingw-w64-x86_64

phase "Linux 32-bit (build-linux32)"
configure_and_build build-linux32 "" -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/linux-i686.cmake
run_tests build-linux32

phase "install (build)"
if [[ ! -d build/plugins ]]; then configure_and_build build ""; fi
check_install

phase "every form passed"
