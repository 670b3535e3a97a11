#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Fernwick Audio effect suite authors
# scripts/check-readme-commands.sh on two small READMEs (readme/): one whose
# every shown command works, which must pass having run exactly those, and
# one with a command that fails, which must fail naming it.
set -uo pipefail
check=$1
here=$(cd "$(dirname "$0")" && pwd)
failed=0
fail() { echo "FAILED: $*"; failed=1; }

output=$("$check" "$here/readme/passing.md" 2>&1)
status=$?
((status == 0)) || fail "passing.md: exit $status"
# The eight commands of the sh, bash, console and indented blocks, no more.
grep -qF "8 ran and succeeded, 0 failed, 0 skipped" <<<"$output" || fail "passing.md: not the eight commands"
((failed)) && echo "$output"

listed=$("$check" --list "$here/readme/passing.md" 2>&1)
# The joined line, its file names taken in the temporary folder.
grep -Eq '^run  .*passing.md:8: test -s /tmp/readme-commands\.[^/ ]+/in\.wav && test -s /tmp/readme-commands\.[^/ ]+/mono\.wav +&& cp ' \
  <<<"$listed" || { fail "--list: the continued line or the adapted names"; echo "$listed"; }
grep -qF 'echo "a prompt line runs"' <<<"$listed" || fail "--list: the console block's command"
if grep -q 'false' <<<"$listed"; then fail "--list: a text, unmarked or list line taken as a command"; echo "$listed"; fi

output=$("$check" "$here/readme/broken.md" 2>&1)
status=$?
((status == 1)) || fail "broken.md: exit $status, expected 1"
grep -qF "FAILED (exit 1) $here/readme/broken.md:5: false" <<<"$output" || fail "broken.md: the failing command is not named"
grep -qF "2 ran and succeeded, 1 failed" <<<"$output" || fail "broken.md: the commands after the failure did not run"
((failed)) && echo "$output"

"$check" "$here/readme/missing.md" >/dev/null 2>&1
status=$?
((status == 2)) || fail "a missing file: exit $status, expected 2"

((failed == 0)) && echo "check-readme-commands.sh: runs the shown commands and fails on the broken one"
exit $failed
