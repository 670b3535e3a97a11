#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Fernwick Audio effect suite authors
# compare-fingerprints.sh BASE_FILE HERE_FILE [BASE_NAME]: compares two
# outputs of render_fingerprints (one render a line: what was rendered, then
# its hash), render by render.
#   same:    in both, same hash;
#   changed: in both, other hashes (shown, < BASE_FILE and > HERE_FILE);
#   new:     only in HERE_FILE (a plug-in, parameter or setting added),
#            counted per plug-in;
#   gone:    only in BASE_FILE (shown: those samples can no longer be
#            compared).
# Exit 0 when nothing changed or went (new renders alone are fine), 1
# otherwise, 2 on a bad argument.
set -euo pipefail
if (($# < 2 || $# > 3)); then
  echo "usage: compare-fingerprints.sh BASE_FILE HERE_FILE [BASE_NAME]" >&2
  exit 2
fi
base_file=$1 here_file=$2 base_name=${3:-$1}
for file in "$base_file" "$here_file"; do
  [[ -s $file ]] || { echo "compare-fingerprints.sh: $file is missing or empty" >&2; exit 2; }
done
awk -v base_name="$base_name" '
  function key_of(line) { sub(/ [^ ]*$/, "", line); return line }
  function hash_of(line) { sub(/^.* /, "", line); return line }
  NR == FNR { base[key_of($0)] = $0; order[++based] = key_of($0); next }
  {
    key = key_of($0)
    if (!(key in base)) {
      ++added
      if (!($1 in added_by)) added_files[++added_file_count] = $1
      ++added_by[$1]
      next
    }
    seen[key] = 1
    if (hash_of(base[key]) == hash_of($0)) { ++same; next }
    ++changed
    print "< " base[key]; print "> " $0
  }
  END {
    for (i = 1; i <= based; ++i)
      if (!(order[i] in seen)) { ++gone; print "< " base[order[i]] "  (gone: not rendered here)" }
    printf "%d renders the same as %s", same, base_name
    if (changed) printf ", %d changed", changed
    if (gone) printf ", %d gone", gone
    if (added) {
      printf ", %d new (not in %s):", added, base_name
      for (i = 1; i <= added_file_count; ++i) printf " %s %d", added_files[i], added_by[added_files[i]]
    }
    printf "\n"
    exit (changed || gone) ? 1 : 0
  }' "$base_file" "$here_file"
