#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Fernwick Audio effect suite authors
# check_lv2_ardour.sh LV2DIR: Ardour 7, headless (ardour7-lua, Dummy
# backend, throw-away settings), loads every LV2 edition on a track of its
# own, changes its first control, rolls the transport, sees the latencies
# (Marovex 25, Kelbrin 7, the others 0), saves the session and, loading it
# again, finds the changed controls. Exit 0 when all hold, 1 when one does
# not, 2 when Ardour failed, 77 (skipped) when it is not installed (Debian:
# ardour, which tests/hosts/check-midi.sh installs).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dir=$(cd "$1" && pwd)
command -v ardour7-lua >/dev/null || { echo "ardour7-lua is missing (Debian: ardour): skipped" >&2; exit 77; }
work=$(mktemp -d /tmp/lv2-ardour.XXXXXX)
trap 'rm -rf "$work"' EXIT
export LV2_PATH=$dir XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data

# product, first control's new value, latency
cases=("tarvel 2 0" "oskwin 3 0" "marovex 1000 25" "kelbrin 6 7" "durnavell 0.5 0" "pindrel 63 0")
list=
for c in "${cases[@]}"; do
  read -r name value _ <<<"$c"
  list+="urn:fernwick-audio:suite:$name=$value;"
done
export SUITE_SESSION=$work/session SUITE_CASES=$list
SUITE_PHASE=make timeout 300 ardour7-lua "$here/ardour-lv2-check.lua" >"$work/make.log" 2>&1 ||
  { echo "ardour7-lua failed making the session:" >&2; tail -n 15 "$work/make.log" >&2; exit 2; }
SUITE_PHASE=load timeout 300 ardour7-lua "$here/ardour-lv2-check.lua" >"$work/load.log" 2>&1 ||
  { echo "ardour7-lua failed loading the session:" >&2; tail -n 15 "$work/load.log" >&2; exit 2; }
get() { awk -v k="$2" -v u="$3" '$1 == "result" && $2 == k && $3 == u {print $4}' "$1" | tail -n 1; }

failed=0
[[ $(get "$work/make.log" rolled -) == true ]] || { echo "FAIL: the transport did not roll"; failed=1; }
for c in "${cases[@]}"; do
  read -r name value latency <<<"$c"
  uri=urn:fernwick-audio:suite:$name
  loaded=$(get "$work/make.log" loaded "$uri")
  seen=$(get "$work/make.log" latency "$uri")
  reloaded=$(get "$work/load.log" reloaded "$uri")
  verdict="loaded=${loaded:-?} latency=${seen:-?} (expected $latency) reloaded control=${reloaded:-?} (set $value)"
  if [[ $loaded == true && $seen == "$latency" ]] &&
    awk -v a="$reloaded" -v b="$value" 'BEGIN { exit !(a != "" && a - b < 1e-6 && b - a < 1e-6) }'; then
    echo "Ardour, $name: OK: $verdict"
  else
    echo "Ardour, $name: FAIL: $verdict"
    failed=1
  fi
done
exit $failed
