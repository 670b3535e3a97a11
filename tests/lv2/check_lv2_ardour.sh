#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Fernwick Audio effect suite authors
# check_lv2_ardour.sh LV2DIR PLUGHOST PRODUCT...: Ardour 7, headless
# (ardour7-lua, Dummy backend, throw-away settings), loads each plug-in's
# LV2 edition on a track of its own, changes its first control (to the top
# of its range, or the bottom where the top is its default), rolls the
# transport, sees the latency the VST 2.x edition reports (read with
# `PLUGHOST info --json`), saves the session and, loading it again, finds the
# changed controls. Exit 0 when all hold, 1 when one does not, 2 when Ardour
# failed, 77 (skipped) when it is not installed (Debian: ardour).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dir=$(cd "$1" && pwd)
plughost=$2
shift 2
command -v ardour7-lua >/dev/null || { echo "ardour7-lua is missing (Debian: ardour): skipped" >&2; exit 77; }
work=$(mktemp -d /tmp/lv2-ardour.XXXXXX)
trap 'rm -rf "$work"' EXIT
export LV2_PATH=$dir XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data

# product, first control's new value, latency
cases=()
for product in "$@"; do
  lower=${product,,}
  info=$(LV2_PATH=$dir lv2info "urn:fernwick-audio:suite:$lower")
  port=$(awk '/^\tPort 0:/ {on = 1} /^\tPort 1:/ {on = 0} on' <<<"$info")
  top=$(awk '$1 == "Maximum:" {print $2}' <<<"$port")
  bottom=$(awk '$1 == "Minimum:" {print $2}' <<<"$port")
  default=$(awk '$1 == "Default:" {print $2}' <<<"$port")
  value=$top
  [[ $top == "$default" ]] && value=$bottom
  latency=$("$plughost" info "$lower" --json | sed -n 's/^ *"latency": *\([0-9]*\),*$/\1/p')
  [[ -n $value && -n $latency ]] || { echo "no first control or latency for $product" >&2; exit 2; }
  cases+=("$lower $value $latency")
done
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
