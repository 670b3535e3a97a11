#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Fernwick Audio effect suite authors
# check_lv2_bundles.sh LV2DIR PRODUCT...: every bundle passes lv2_validate
# with no error (its exit status is 0 even with errors: its last line
# counts), lv2ls lists every plug-in, and lv2info loads each without an
# error and with its presets. (The ports, presets and latency as designed are
# held against the VST 2.x edition by lv2_tests.)
set -euo pipefail
dir=$(cd "$1" && pwd)
shift
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

listed=$(LV2_PATH=$dir lv2ls)
for product in "$@"; do
  lower=${product,,}
  uri="urn:fernwick-audio:suite:$lower"
  verdict=$(lv2_validate "$dir/$product.lv2"/*.ttl 2>&1 | tail -n 1)
  [[ $verdict == "Found 0 errors among "* ]] || fail "$product: lv2_validate: $verdict"
  grep -qx "$uri" <<< "$listed" || fail "$product: lv2ls does not list $uri"
  info=$(LV2_PATH=$dir lv2info "$uri" 2>&1)
  grep -q "error" <<< "$info" && fail "$product: lv2info reports an error: $(grep error <<< "$info" | head -n 1)"
  grep -q 'Presets:' <<< "$info" || fail "$product: lv2info shows no presets"
done
[[ $(grep -c '^urn:fernwick-audio:suite:' <<< "$listed") == "$#" ]] || fail "lv2ls lists: $listed"
exit $failed
