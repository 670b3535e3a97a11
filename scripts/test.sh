#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Fernwick Audio effect suite authors
# Checks the sources' format, then builds and runs every test: the Release build with g++ and with clang++,
# then the AddressSanitizer + UndefinedBehaviorSanitizer build (clang) and the
# ThreadSanitizer build (g++), then the other deliverable forms
# (test-extra.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

# SUITE_BUILD_LOCK=<file>: wrap every build and test step in flock on that
# file (for machines shared by several builds).
# Parallel jobs: the cores, at most 8 (JOBS=N to choose).
jobs=${JOBS:-$(cores=$(nproc); echo $((cores < 8 ? cores : 8)))}
run_suite() {  # run_suite <build dir> <cmake args...>
  local dir=$1; shift
  local locked=()
  if [[ -n "${SUITE_BUILD_LOCK:-}" ]]; then locked=(flock "$SUITE_BUILD_LOCK"); fi
  echo "=== $dir ==="
  cmake -S . -B "$dir" "$@" >/dev/null
  "${locked[@]}" cmake --build "$dir" -j"$jobs"
  (cd "$dir" && "${locked[@]}" ctest --output-on-failure -j"$jobs")
}

# The C++ sources follow .clang-format.
echo "=== clang-format ==="
find framework dsp plugins host tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 clang-format --dry-run --Werror

run_suite build -DCMAKE_BUILD_TYPE=Release
# The same suite built by clang, so that neither compiler can break unseen.
run_suite build-clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release
if [[ "${SUITE_SKIP_SANITIZERS:-0}" != 1 ]]; then
  # clang's UndefinedBehaviorSanitizer checks array bounds more strictly than g++'s.
  # LeakSanitizer leaves thread-local storage out of its roots: clang 14's
  # misreads the dynamic TLS of the plug-in libraries the tests load under
  # Debian 12's glibc, and its tracer can crash there at exit, depending on
  # the process's layout. Without those roots an object only TLS held would
  # be reported, never hidden.
  LSAN_OPTIONS="use_tls=0 ${LSAN_OPTIONS:-}" \
    run_suite build-asan -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUITE_SANITIZE=address -DSUITE_BUILD_TOOLS=OFF
  # TSan needs a fixed address-space layout on kernels with high mmap randomisation.
  TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}" setarch "$(uname -m)" -R \
    bash -c "$(declare -f run_suite); run_suite build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUITE_SANITIZE=thread -DSUITE_BUILD_TOOLS=OFF"
fi
if [[ -x scripts/test-extra.sh ]]; then scripts/test-extra.sh; fi
