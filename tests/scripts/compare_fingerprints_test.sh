#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Fernwick Audio effect suite authors
# scripts/lib/compare-fingerprints.sh (the verdict of compare-renders.sh) on
# small fingerprint lists: a plug-in added is no failure, a render changed
# or gone is, and the summary counts each kind.
set -uo pipefail
compare=$1
work=$(mktemp -d /tmp/compare-fingerprints-test.XXXXXX)
trap 'rm -rf "$work"' EXIT

cat >"$work/base" <<'LIST'
A.so display 0 1111111111111111
A.so program 0 44100 replacing 2222222222222222
A.so automated sweep 44100 3333333333333333
LIST
cp "$work/base" "$work/same"
# A plug-in added (its name sorts first) and one setting added to A.
{ echo "0.so display 0 4444444444444444"; cat "$work/base"; echo "A.so random 0 44100 process 5555555555555555"; } >"$work/added"
sed 's/^\(A.so program 0 44100 replacing\) .*/\1 2222222222222220/' "$work/base" >"$work/changed"
grep -v ' sweep ' "$work/base" >"$work/gone"
{ cat "$work/changed"; echo "0.so display 0 4444444444444444"; } >"$work/changed_and_added"
: >"$work/empty"

failed=0
# case <here list> <expected exit> <text the output must hold>...
case_() {
  local here=$1 expected=$2 output status text
  shift 2
  output=$("$compare" "$work/base" "$work/$here" BASE 2>&1)
  status=$?
  if ((status != expected)); then
    echo "FAILED: $here: exit $status, expected $expected; output:"; echo "$output"; failed=1; return
  fi
  for text in "$@"; do
    if ! grep -qF -- "$text" <<<"$output"; then
      echo "FAILED: $here: the output lacks [$text]; output:"; echo "$output"; failed=1
    fi
  done
}
case_ same 0 "3 renders the same as BASE"
case_ added 0 "3 renders the same as BASE, 2 new (not in BASE): 0.so 1 A.so 1"
case_ changed 1 "2 renders the same as BASE, 1 changed" \
  "< A.so program 0 44100 replacing 2222222222222222" "> A.so program 0 44100 replacing 2222222222222220"
case_ gone 1 "2 renders the same as BASE, 1 gone" "< A.so automated sweep 44100 3333333333333333  (gone"
case_ changed_and_added 1 "1 changed, 1 new"
case_ empty 2 "is missing or empty"
((failed == 0)) && echo "compare-fingerprints.sh: every case gives its verdict"
exit $failed
