#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Fernwick Audio effect suite authors
# check_lv2_bundles.sh LV2DIR PRODUCT...: every bundle passes lv2_validate
# with no error (its exit status is 0 even with errors: its last line
# counts), lv2ls lists every plug-in, and lv2info loads each with its
# ports, presets and latency as designed.
set -euo pipefail
dir=$(cd "$1" && pwd)
shift
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

# Presets (the distinct factory programs) and latency port of each plug-in.
declare -A presets=([Tarvel]="Init" [Oskwin]="Init" [Marovex]="Init|Dizoze Zirir" [Kelbrin]="Init"
                    [DurnaVell]="Init|M->S" [Pindrel]="Init")
declare -A latency=([Marovex]=yes [Kelbrin]=yes)
declare -A ports=([Tarvel]=12 [Oskwin]=15 [Marovex]=22 [Kelbrin]=13 [DurnaVell]=14 [Pindrel]=6)

listed=$(LV2_PATH=$dir lv2ls)
for product in "$@"; do
  lower=${product,,}
  uri="urn:fernwick-audio:suite:$lower"
  verdict=$(lv2_validate "$dir/$product.lv2"/*.ttl 2>&1 | tail -n 1)
  [[ $verdict == "Found 0 errors among "* ]] || fail "$product: lv2_validate: $verdict"
  grep -qx "$uri" <<< "$listed" || fail "$product: lv2ls does not list $uri"
  info=$(LV2_PATH=$dir lv2info "$uri" 2>&1)
  grep -q "error" <<< "$info" && fail "$product: lv2info reports an error: $(grep error <<< "$info" | head -n 1)"
  count=$(grep -c '^	Port [0-9]*:$' <<< "$info" || true)
  [[ $count == "${ports[$product]:-?}" ]] || fail "$product: $count ports, expected ${ports[$product]:-?}"
  IFS='|' read -r -a names <<< "${presets[$product]:-}"
  shown=$(sed -n '/Presets:/,/^$/p' <<< "$info" | sed 's/^[[:space:]]*//;s/^Presets: *//' | grep -v '^$' || true)
  [[ $(wc -l <<< "$shown") == "${#names[@]}" ]] || fail "$product: presets $(tr '\n' ',' <<< "$shown")"
  for name in "${names[@]}"; do
    grep -qxF "$name" <<< "$shown" || fail "$product: no preset \"$name\""
  done
  if [[ ${latency[$product]:-no} == yes ]]; then
    grep -q 'Has latency: *yes, reported by port' <<< "$info" || fail "$product: latency not reported"
  else
    grep -q 'Has latency: *no' <<< "$info" || fail "$product: reports latency"
  fi
done
[[ $(grep -c '^urn:fernwick-audio:suite:' <<< "$listed") == "$#" ]] || fail "lv2ls lists: $listed"
exit $failed
