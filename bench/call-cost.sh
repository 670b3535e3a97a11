#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Fernwick Audio effect suite authors
# The cost of a processing call apart from its frames, for every plug-in and
# edition, in instructions as callgrind counts them inside the plug-in's
# processing entry (the machine's load does not move them): each edition renders the same noise at its first program
# in calls of 1, 16, 512 and 4096 frames, and the table gives instructions
# per frame at each, the fixed cost of a call as the difference between
# blocks of 1 and 4096 frames (1-frame cost less the 4096-frame cost per
# frame), and the same from blocks of 16 (the calls hosts make when they
# split blocks finely), which also counts what a short run costs per frame
# beyond a long one. Then, for the editions whose events carry a frame
# (CLAP, VST3, and LV2 where the plug-in follows a MIDI controller), what a
# split at a change costs: the instructions of one 16-frame call with one
# value change at frame 8, split inside the plug-in ("split in"), those of
# the host making the same split as two 8-frame calls with the change at the
# start of the second ("split host", both calls), and the first less the
# second ("in - host": at most 0 where a split inside costs no more than
# the host's); "-" where the edition has no such change.
#
#   bench/call-cost.sh [BUILD_DIR]   (default: build-bench; configured and
#                                     built in Release when needed)
#   PRODUCTS="Tarvel Pindrel" EDITIONS="vst2 clap" bench/call-cost.sh ...
#                                    (some of the rows only)
# Needs valgrind.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null  # the tests hold the CLAP host
fi
cmake --build "$build" -j"${JOBS:-2}" --target call_cost >/dev/null
command -v valgrind >/dev/null || { echo "call-cost.sh: needs valgrind (Debian: valgrind)" >&2; exit 2; }

work=$(mktemp -d /tmp/call-cost.XXXXXX)
trap 'rm -rf "$work"' EXIT

# instructions <edition> <product> <block> <frames>: what the calls cost.
instructions() {
  local entry
  entry=$("$build/bench/call_cost" "$1" "$2" --entry)
  valgrind --tool=callgrind --callgrind-out-file="$work/out" --collect-atstart=no \
    --toggle-collect="$entry" "$build/bench/call_cost" "$@" >/dev/null 2>"$work/log" ||
    { cat "$work/log" >&2; exit 1; }
  callgrind_annotate "$work/out" | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1; exit }'
}

editions=(vst2)
[[ -d $build/lv2 ]] && editions+=(lv2)
[[ -d $build/clap ]] && editions+=(clap)
[[ -d $build/vst3 ]] && editions+=(vst3)
mapfile -t products < <(cat "$build/suite-plugins.txt")
[[ -n ${PRODUCTS:-} ]] && read -ra products <<<"$PRODUCTS"
[[ -n ${EDITIONS:-} ]] && read -ra editions <<<"$EDITIONS"

printf '%-10s %-8s %12s %12s %12s %12s %14s %14s %12s %12s %12s\n' plug-in edition 'instr/f @1' '@16' '@512' '@4096' \
  'fixed (1)' 'fixed (16)' 'split in' 'split host' 'in - host'
for product in "${products[@]}"; do
  for edition in "${editions[@]}"; do
    one=$(instructions "$edition" "$product" 1 20000)
    sixteen=$(instructions "$edition" "$product" 16 160000)
    five=$(instructions "$edition" "$product" 512 409600)
    long=$(instructions "$edition" "$product" 4096 409600)
    inside=-1
    byhost=-1
    if [[ $("$build/bench/call_cost" "$edition" "$product" --changes) == yes ]]; then
      inside=$(instructions "$edition" "$product" 16 160000 8 1)
      byhost=$(instructions "$edition" "$product" 8 160000 0 2)
    fi
    python3 - "$product" "$edition" "$one" "$sixteen" "$five" "$long" "$inside" "$byhost" <<'PY'
import sys
product, edition, one, sixteen, five, long, inside, byhost = sys.argv[1], sys.argv[2], *map(int, sys.argv[3:])
a, b, c, d = one / 20000, sixteen / 160000, five / 409600, long / 409600
line = '%-10s %-8s %12.1f %12.1f %12.1f %12.1f %14.0f %14.0f' % (product, edition, a, b, c, d, a - d, 16 * (b - d))
if inside < 0:
    line += ' %12s %12s %12s' % ('-', '-', '-')
else:
    i, h = inside / 10000, byhost / 10000  # per 16 frames
    line += ' %12.0f %12.0f %12.0f' % (i, h, i - h)
print(line)
PY
  done
done
