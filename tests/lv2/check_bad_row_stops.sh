#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Fernwick Audio effect suite authors
# check_bad_row_stops.sh GENERATOR: the LV2 data generator built for a body
# with a row it cannot write (bad_row_body.cpp) fails, says in one line
# which plug-in and row, and writes no file, so the build stops there.
set -euo pipefail
work=$(mktemp -d /tmp/lv2-bad-row.XXXXXX)
trap 'rm -rf "$work"' EXIT
status=0
"$1" "$work" urn:fernwick-audio:suite:badrow BadRow 2>"$work/err" || status=$?
failed=0
[[ $status == 1 ]] || { echo "FAIL: the generator exited with $status, not 1"; failed=1; }
[[ $(wc -l <"$work/err") == 1 ]] || { echo "FAIL: not one line: $(cat "$work/err")"; failed=1; }
grep -q 'BadRow: row 1 Gain (gain): range -inf .. 0 is not finite' "$work/err" ||
  { echo "FAIL: the line names no plug-in and row: $(cat "$work/err")"; failed=1; }
[[ -z $(find "$work" -name '*.ttl') ]] || { echo "FAIL: it wrote $(find "$work" -name '*.ttl')"; failed=1; }
((failed)) || echo "OK: $(cat "$work/err")"
exit $failed
