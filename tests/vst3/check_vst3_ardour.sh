#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Fernwick Audio effect suite authors
# check_vst3_ardour.sh VST3DIR PLUGHOST PRODUCT[:INDEX:VALUE:DB]...: Ardour 7,
# headless (ardour7-lua, Dummy backend, throw-away settings and cache).
# Ardour's VST3 scanner must accept each bundle; each plug-in, on a track of
# its own, must offer its factory programs as presets and render (its export is not silent) with the latency the VST
# 2.x edition reports (`PLUGHOST info --json`); one parameter set through
# Ardour (INDEX, to plain VALUE; without them the first, to 30 % of its
# range) must read back as set, and where DB is given the export must
# change by that many decibels against one with the parameter as it was
# (mean levels, by ffmpeg's volumedetect: the Dummy generator runs freely,
# so levels compare, samples do not); saved and loaded again, the session
# must keep the value. Exit 0 when all hold, 1 when one does not, 2 when
# Ardour failed, 77 (skipped) without Ardour or ffmpeg (Debian: ardour,
# ffmpeg).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dir=$(cd "$1" && pwd)
plughost=$2
shift 2
scanner=/usr/lib/ardour7/ardour-vst3-scanner
for tool in ardour7-lua ffmpeg; do
  command -v $tool >/dev/null || { echo "$tool is missing (Debian: ardour, ffmpeg): skipped" >&2; exit 77; }
done
[[ -x $scanner ]] || { echo "$scanner is missing (Debian: ardour): skipped" >&2; exit 77; }
work=$(mktemp -d /tmp/vst3-ardour.XXXXXX)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data
mkdir -p "$HOME"
export VST3_PATH=$dir

get() { awk -v k="$2" '$1 == "result" && $2 == k {print $3}' "$1" | tail -n 1; }
# run <log> <key that must be printed> <folder to remove first, or ""> <env...>:
# one ardour7-lua run. Ardour 7.3 may crash as an export ends (with no
# plug-in at all too); what the run printed up to then counts, and a run
# that did not get as far as the key is tried again, from scratch.
run() {
  local log=$1 key=$2 fresh=$3 _
  shift 3
  for _ in 1 2 3; do
    [[ -z $fresh ]] || rm -rf "$fresh"
    env "$@" timeout 300 ardour7-lua "$here/ardour-vst3-check.lua" >"$log" 2>&1 || true
    [[ $(get "$log" "$key") == true ]] && return 0
  done
  echo "ardour7-lua did not get through ($*):" >&2
  grep -v 'Ignored format' "$log" | tail -n 15 >&2
  return 1
}
level() {  # mean level of an export in dB
  ffmpeg -hide_banner -nostats -i "$1" -af volumedetect -f null - 2>&1 | sed -n 's/.*mean_volume: \(-*[0-9.]*\) dB.*/\1/p'
}
near() { awk -v a="$1" -v b="$2" -v d="$3" 'BEGIN { exit !(a != "" && b != "" && a - b <= d && b - a <= d) }'; }

failed=0
for entry in "$@"; do
  IFS=: read -r product index value db <<<"$entry"
  index=${index:-0} db=${db:--}
  case=$work/$product
  mkdir -p "$case/out"
  scan=$(LD_LIBRARY_PATH=/usr/lib/ardour7 "$scanner" -f -v "$dir/$product.vst3" 2>&1) ||
    { echo "Ardour, $product: FAIL: the scanner refused the bundle:"; tail -n 5 <<<"$scan"; failed=1; continue; }
  uid=$(sed -n 's/.*<VST3Info uid="\([0-9A-F]*\)".*/\1/p' <<<"$scan" | head -n 1)
  [[ -n $uid ]] || { echo "Ardour, $product: FAIL: the scanner gave no class ID"; failed=1; continue; }
  info=$("$plughost" info "${product,,}" --json)
  latency=$(sed -n 's/^ *"latency": *\([0-9]*\),*$/\1/p' <<<"$info")
  # Program 1's name (the first where there is one program): Ardour must offer it as a preset.
  program=$(sed -n 's/.*{"index": 1, "name": "\(.*\)"}.*/\1/p' <<<"$info")
  [[ -n $program ]] || program=$(sed -n 's/.*{"index": 0, "name": "\(.*\)"}.*/\1/p' <<<"$info")
  common=(SUITE_SESSION="$case/session" SUITE_OUT="$case/out" SUITE_UID="$uid" SUITE_INDEX="$index"
          SUITE_VALUE="${value:-auto}" SUITE_PRESET="$program")
  run "$case/make.log" exported-after "$case/session" SUITE_PHASE=make "${common[@]}" || exit 2
  first=$(get "$case/make.log" first)
  run "$case/load.log" exported-before "" SUITE_PHASE=load SUITE_FIRST="$first" "${common[@]}" || exit 2
  seen=$(get "$case/make.log" latency)
  preset=$(get "$case/make.log" preset)
  set=$(get "$case/make.log" set)
  read=$(get "$case/make.log" read)
  reloaded=$(get "$case/load.log" reloaded)
  before=$(level "$case/out/before.wav")
  after=$(level "$case/out/after.wav")
  verdict="latency ${seen:-?} (expected $latency); preset \"$program\" ${preset:-?}; parameter $index set to ${set:-?} (was $first), read ${read:-?},"
  verdict+=" reloaded ${reloaded:-?}; export ${before:-?} dB, after the change ${after:-?} dB"
  ok=yes
  [[ $seen == "$latency" ]] || ok=no
  [[ $preset == VST3-P:$uid:* ]] || ok=no
  near "$read" "$set" 1e-3 && near "$reloaded" "$set" 1e-3 || ok=no
  near "$before" -30 29 || ok=no  # not silent: the generator's sine is at -18 dBFS
  if [[ $db != - ]]; then
    verdict+=" (expected a change of $db dB)"
    near "$(awk -v a="$after" -v b="$before" 'BEGIN { print a - b }')" "$db" 0.1 || ok=no
  fi
  if [[ $ok == yes ]]; then
    echo "Ardour, $product: OK: $verdict"
  else
    echo "Ardour, $product: FAIL: $verdict"
    failed=1
  fi
done
exit $failed
