#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Fernwick Audio effect suite authors
# compare-renders.sh [BASE]: do the plug-ins of this work tree give the same
# samples, bit for bit, as those of revision BASE (default HEAD)? Builds
# BASE's plug-ins in a temporary work tree, renders both sets with this
# tree's render_fingerprints (every factory program, parameter extremes and
# random settings, 44.1 and 96 kHz, both processing calls, a switch of rate
# halfway with processing stopped, and automated renders with every
# parameter changed before every block) and compares them render by render
# (scripts/lib/compare-fingerprints.sh).
# Exit 0: every render of BASE gives the same samples here; renders BASE
# lacks (a plug-in, parameter or setting added) are counted, per plug-in, and
# are no failure. 1: a render changed or is no longer made (the lines are
# shown).
set -euo pipefail
cd "$(dirname "$0")/.."
base=${1:-HEAD}
jobs=${JOBS:-2}
work=$(mktemp -d /tmp/compare-renders.XXXXXX)
trap 'git worktree remove --force "$work/tree" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

git worktree add --detach "$work/tree" "$base" >/dev/null 2>&1
cmake -S "$work/tree" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DSUITE_BUILD_TESTS=OFF -DSUITE_BUILD_TOOLS=OFF >/dev/null
cmake --build "$work/build" -j"$jobs" >/dev/null
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$jobs" >/dev/null

build/tests/renders/render_fingerprints "$work/build/plugins" > "$work/base.txt"
build/tests/renders/render_fingerprints build/plugins > "$work/here.txt"
# Parameter changes must keep their samples too: no comparison without them.
grep -q ' automated ' "$work/here.txt" || { echo "compare-renders.sh: no automated renders to compare" >&2; exit 1; }
if scripts/lib/compare-fingerprints.sh "$work/base.txt" "$work/here.txt" "$base"; then
  echo "same samples as $base"
else
  echo "renders differ from $base (< $base, > this tree)" >&2
  exit 1
fi
