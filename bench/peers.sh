#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Fernwick Audio effect suite authors
# The speed table: our plug-ins against the third-party VST 2.x plug-ins a
# user would pick instead, timed by `plughost bench` on the same noise at
# 44100 Hz in 512-frame blocks, each set so that it really processes, with
# its parameters standing still and (the "automated" rows) moving: every
# parameter swept as a 1 s triangle over 0..1 with a set before every block.
# Every row is timed in each of several rounds (rows interleaved, so a busy
# spell on the machine hits all of them alike) and keeps its best pass and
# its lowest per-block median and 99th percentile; the targets take the
# per-block median, as ns per frame, and ratios are formed within this one
# run. Then the denormal tail check of every plug-in (best of the same
# number of runs for tail and noise).
#
#   bench/peers.sh [BUILD_DIR]   (default: build-bench; configured and
#                                 built in Release when needed)
#   ROUNDS=3 SECONDS_PER_PASS=2 PASSES=3 bench/peers.sh
#
# On a shared machine, hold whatever lock keeps other builds off the cores
# while it runs. Needs lsp-plugins-vst, zam-plugins and dpf-plugins-vst.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
rounds=${ROUNDS:-3}
seconds=${SECONDS_PER_PASS:-2}
passes=${PASSES:-3}

if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSUITE_BUILD_TOOLS=ON >/dev/null
fi
# denormal_tail_bench depends on every plug-in of the build, so this builds
# them all (and re-runs the configure step when the plug-in list changed).
cmake --build "$build" -j2 --target plughost denormal_tail_bench >/dev/null

plughost=$build/plughost
ours=$build/plugins
lsp=/usr/lib/vst/lsp-plugins
vst=/usr/lib/vst

fail() {
  echo "peers.sh: $*" >&2
  exit 1
}

# The table's rows: the third-party plug-ins below, and ours, which each
# plug-in lists in its plugins/<plug-in>/bench/peers.txt, one row a line:
#
#   order | label | settings | target | compared with [| target | compared with ...]
#
#   order          where the row goes in the table and its target in the
#                  targets (ascending; one number per row across all files)
#   label          the row's name in the table and in the targets
#   settings       one `plughost bench --set` each, ';'-separated; the entry
#                  "automate" sweeps every parameter (`--automate`),
#                  "automate=<name>,<name>" the ones named
#   target         "x <ratio>": at most <ratio> times the time of the
#                  fastest row named in "compared with" (row labels,
#                  ';'-separated; on a tie the first), "ns <limit>": at most
#                  <limit> ns per stereo frame, or empty: no target; more
#                  target | compared with pairs may follow, each checked
#
# No blanks around the '|'; blank lines and lines starting with '#' are
# skipped.
#
# order | label | plug-in | settings
peerRows=(
  "30|LSP para-eq x16, 1 low-pass band|$lsp/para-equalizer-x16-stereo.so|ft_0=0.55;f_0=0.6"
  "35|LSP para-eq x16, automated|$lsp/para-equalizer-x16-stereo.so|automate"
  "60|LSP compressor-stereo, -30 dB|$lsp/compressor-stereo.so|al=0.5"
  "65|LSP compressor-stereo, automated|$lsp/compressor-stereo.so|automate"
  "70|ZamCompX2, -30 dB|$vst/ZamCompX2-vst.so|Threshold=0.625"
  "75|ZamCompX2, automated|$vst/ZamCompX2-vst.so|automate"
  "90|LSP comp-delay-stereo, 63 samp|$lsp/comp-delay-stereo.so|samp=0.0063"
  "120|DPF PingPongPan|$vst/PingPongPan-vst.so|"
  "125|DPF PingPongPan, automated|$vst/PingPongPan-vst.so|automate"
)

# Ours, from the plug-in folders of this build ("<Product>|<folder>" a line).
unsorted=("${peerRows[@]}")
unsortedTargets=()
folderList=$build/bench/plugin_folders.txt
[[ -f $folderList ]] || fail "$folderList missing (is $build configured with SUITE_BUILD_TOOLS=ON?)"
while IFS='|' read -r product folder; do
  file=$folder/bench/peers.txt
  [[ -f $file ]] || continue
  while IFS='|' read -r order label settings pairs || [[ -n $order ]]; do
    [[ -z $order || $order == \#* ]] && continue
    [[ $order =~ ^[0-9]+$ && -n $label ]] || fail "$file: bad row \"$order|$label|...\""
    order=$((10#$order))
    unsorted+=("$order|$label|$ours/$product.so|$settings")
    # The target | compared with pairs, in the order given.
    IFS='|' read -r -a fields <<<"$pairs"
    for ((i = 0; i < ${#fields[@]}; i += 2)); do
      target=${fields[i]}
      peers=${fields[i + 1]:-}
      if [[ -n $target ]]; then unsortedTargets+=("$order|$label|$target|$peers"); fi
    done
  done <"$file"
done <"$folderList"

mapfile -t rows < <(printf '%s\n' "${unsorted[@]}" | sort -t'|' -k1,1n)
mapfile -t targets < <(printf '%s\n' "${unsortedTargets[@]}" | sed '/^$/d' | sort -s -t'|' -k1,1n)
duplicate=$(printf '%s\n' "${rows[@]}" | cut -d'|' -f1 | uniq -d | head -1)
[[ -z $duplicate ]] || fail "order $duplicate is given to more than one row"
duplicate=$(printf '%s\n' "${rows[@]}" | cut -d'|' -f2 | sort | uniq -d | head -1)
[[ -z $duplicate ]] || fail "label \"$duplicate\" is given to more than one row"
# From here on a row is "label|plug-in|settings".
rows=("${rows[@]#*|}")
declare -A isRow
for row in "${rows[@]}"; do isRow[${row%%|*}]=1; done
# A target that cannot be checked fails now, not after minutes of timing.
for row in "${targets[@]}"; do
  IFS='|' read -r order label target peers <<<"$row"
  read -r kind limit <<<"$target"
  [[ ($kind == x || $kind == ns) && -n $limit ]] ||
    fail "$label: target \"$target\" is neither \"x <ratio>\" nor \"ns <limit>\""
  if [[ $kind == x ]]; then
    [[ -n $peers ]] || fail "$label: \"x $limit\" of which rows?"
    IFS=';' read -r -a candidates <<<"$peers"
    for peer in "${candidates[@]}"; do
      [[ -n ${isRow[$peer]:-} ]] || fail "$label is compared with \"$peer\", which is no row of the table"
    done
  fi
done

block=512
lower() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }
declare -A best median p99 verdict
for ((round = 1; round <= rounds; ++round)); do
  for row in "${rows[@]}"; do
    IFS='|' read -r label plugin settings <<<"$row"
    args=()
    automate=()
    if [[ -n $settings ]]; then
      IFS=';' read -r -a list <<<"$settings"
      for s in "${list[@]}"; do
        case $s in
          automate) automate=(--automate) ;;
          automate=*) IFS=',' read -r -a names <<<"${s#automate=}" && automate=(--automate "${names[@]}") ;;
          *) args+=(--set "$s") ;;
        esac
      done
    fi
    # The result line: name, best, median, best xRT, median xRT, block
    # median and 99th percentile (us), verdict. --automate takes the names
    # after it, so it comes last.
    line=$("$plughost" bench "$plugin" "${args[@]}" --seconds "$seconds" --passes "$passes" --block "$block" \
      "${automate[@]}" 2>/dev/null | sed -n 2p)
    read -r _ ns _ _ _ blockMedian blockP99 _ <<<"$line"
    [[ -n $blockP99 ]] || fail "$label: no timing from plughost bench"
    blockMedian=$(awk -v us="$blockMedian" -v n="$block" 'BEGIN { printf "%.4f", us * 1000 / n }')
    verdict[$label]=$(awk '{for (i = 8; i <= NF; ++i) printf "%s%s", $i, (i < NF ? " " : "")}' <<<"$line")
    if [[ -z ${best[$label]:-} ]] || lower "$ns" "${best[$label]}"; then best[$label]=$ns; fi
    if [[ -z ${median[$label]:-} ]] || lower "$blockMedian" "${median[$label]}"; then median[$label]=$blockMedian; fi
    if [[ -z ${p99[$label]:-} ]] || lower "$blockP99" "${p99[$label]}"; then p99[$label]=$blockP99; fi
  done
done

printf '%-36s %10s %10s %10s  %s\n' "plug-in (setting)" "ns/frame" "median" "p99 us" "output vs input"
for row in "${rows[@]}"; do
  label=${row%%|*}
  printf '%-36s %10.2f %10.2f %10.2f  %s\n' "$label" "${best[$label]}" "${median[$label]}" "${p99[$label]}" \
    "${verdict[$label]}"
done
echo "(ns/frame: best pass; median: per-block median as ns per frame; p99: 99th percentile of a block;"
echo " best of $rounds rounds x $passes passes of $seconds s of stereo noise, 44100 Hz, $block-frame blocks)"
echo

# target: ours | limit as "x <ratio> <peer>" or "ns <limit>"
check() {
  local ours=$1 kind=$2 limit=$3 peer=${4:-}
  local value=${median[$ours]} ratio verdictText
  if [[ $kind == x ]]; then
    ratio=$(awk -v a="$value" -v b="${median[$peer]}" 'BEGIN { printf "%.3f", a / b }')
    verdictText=$(awk -v r="$ratio" -v l="$limit" 'BEGIN { print (r <= l ? "holds" : "MISSED") }')
    printf '%-22s %7.3f x %-32s (target <= %s)  %s\n' "$ours" "$ratio" "$peer" "$limit" "$verdictText"
  else
    verdictText=$(awk -v v="$value" -v l="$limit" 'BEGIN { print (v <= l ? "holds" : "MISSED") }')
    printf '%-22s %7.2f ns/frame%-27s (target <= %s ns)  %s\n' "$ours" "$value" "" "$limit" "$verdictText"
  fi
}
echo "targets (per-block medians)"
for row in "${targets[@]}"; do
  IFS='|' read -r order label target peers <<<"$row"
  read -r kind limit <<<"$target"
  if [[ $kind == x ]]; then
    # The fastest of the rows it is compared with, in this run.
    IFS=';' read -r -a candidates <<<"$peers"
    fastest=""
    for peer in "${candidates[@]}"; do
      if [[ -z $fastest ]] || lower "${median[$peer]}" "${median[$fastest]}"; then
        fastest=$peer
      fi
    done
    check "$label" x "$limit" "$fastest"
  else
    check "$label" ns "$limit"
  fi
done
echo

# Denormal tails: a tail decaying into silence against noise, per plug-in.
echo "denormal tails (decaying tail / noise, target <= 1.2)"
# Several whole runs, so each plug-in's noise and tail are timed next to
# each other every time (a busy spell then hits both), best of each kept.
tailRuns=$((rounds > 5 ? rounds : 5))
for ((run = 1; run <= tailRuns; ++run)); do
  "$build/bench/denormal_tail_bench" --benchmark_format=csv 2>/dev/null
done |
  awk -F, '/\/(Noise|DecayingTail)/ && !/_(mean|median|stddev|cv)"/ {
             gsub(/"/, "", $1); split($1, part, "/"); key = part[1] SUBSEP part[2]
             if (!(key in t) || $3 < t[key]) t[key] = $3 / 1; names[part[1]] = 1 }
           END { for (n in names) { r = t[n, "DecayingTail"] / t[n, "Noise"];
                   printf "%-22s %7.3f  %s\n", n, r, (r <= 1.2 ? "holds" : "MISSED") } }' | sort
