#!/usr/bin/env bash
# The speed table: our plug-ins against the third-party VST 2.x plug-ins a
# user would pick instead, timed by `plughost bench` on the same noise at
# 44100 Hz in 512-frame blocks, each set so that it really processes. Every
# row is timed in each of several rounds (rows interleaved, so a busy spell
# on the machine hits all of them alike) and keeps its best pass; ratios are
# formed within this one run. Then the denormal tail check of every plug-in
# (best of the same number of runs for tail and noise).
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
cmake --build "$build" -j2 --target plughost denormal_tail_bench Tarvel Kelbrin Marovex Pindrel Oskwin DurnaVell \
  >/dev/null

plughost=$build/plughost
ours=$build/plugins
lsp=/usr/lib/vst/lsp-plugins
vst=/usr/lib/vst

# label | plug-in | settings (one --set each, ';'-separated)
rows=(
  "Tarvel program 0|$ours/Tarvel.so|"
  "Tarvel high Q|$ours/Tarvel.so|Resonance=1;CutoffFreq=0.3"
  "LSP para-eq x16, 1 low-pass band|$lsp/para-equalizer-x16-stereo.so|ft_0=0.55;f_0=0.6"
  "Kelbrin program 0|$ours/Kelbrin.so|"
  "Kelbrin hard, ARC|$ours/Kelbrin.so|Threshold=0.5;Ratio=0.9;AttackTime=0.001;Softknee=0.5;ARC=1"
  "LSP compressor-stereo, -30 dB|$lsp/compressor-stereo.so|al=0.5"
  "ZamCompX2, -30 dB|$vst/ZamCompX2-vst.so|Threshold=0.625"
  "Pindrel 63 frames|$ours/Pindrel.so|Delay=0.5"
  "LSP comp-delay-stereo, 63 samp|$lsp/comp-delay-stereo.so|samp=0.0063"
  "Oskwin program 0|$ours/Oskwin.so|"
  "DurnaVell program 0|$ours/DurnaVell.so|"
  "DPF PingPongPan|$vst/PingPongPan-vst.so|"
  "Marovex program 0|$ours/Marovex.so|"
  "Marovex heaviest|$ours/Marovex.so|LF FilterType=1;LF Feedback=0.9;LF LFOType=1;LF Range=1;LF Wet=1;HF FilterType=1;HF Feedback=0.9;HF LFOType=1;HF Range=1;HF Wet=1"
)

declare -A best verdict
for ((round = 1; round <= rounds; ++round)); do
  for row in "${rows[@]}"; do
    IFS='|' read -r label plugin settings <<<"$row"
    args=()
    if [[ -n $settings ]]; then
      IFS=';' read -r -a list <<<"$settings"
      for s in "${list[@]}"; do args+=(--set "$s"); done
    fi
    # The result line: name, best, median, best xRT, median xRT, verdict.
    line=$("$plughost" bench "$plugin" "${args[@]}" --seconds "$seconds" --passes "$passes" 2>/dev/null | sed -n 2p)
    ns=$(awk '{print $2}' <<<"$line")
    verdict[$label]=$(awk '{for (i = 6; i <= NF; ++i) printf "%s%s", $i, (i < NF ? " " : "")}' <<<"$line")
    if [[ -z ${best[$label]:-} ]] || awk -v a="$ns" -v b="${best[$label]}" 'BEGIN { exit !(a < b) }'; then
      best[$label]=$ns
    fi
  done
done

printf '%-36s %10s  %s\n' "plug-in (setting)" "ns/frame" "output vs input"
for row in "${rows[@]}"; do
  label=${row%%|*}
  printf '%-36s %10.2f  %s\n' "$label" "${best[$label]}" "${verdict[$label]}"
done
echo "(best of $rounds rounds x $passes passes of $seconds s of stereo noise, 44100 Hz, 512-frame blocks)"
echo

# target: ours | limit as "x <ratio> <peer>" or "ns <limit>"
check() {
  local ours=$1 kind=$2 limit=$3 peer=${4:-}
  local value=${best[$ours]} ratio verdictText
  if [[ $kind == x ]]; then
    ratio=$(awk -v a="$value" -v b="${best[$peer]}" 'BEGIN { printf "%.3f", a / b }')
    verdictText=$(awk -v r="$ratio" -v l="$limit" 'BEGIN { print (r <= l ? "holds" : "MISSED") }')
    printf '%-22s %7.3f x %-32s (target <= %s)  %s\n' "$ours" "$ratio" "$peer" "$limit" "$verdictText"
  else
    verdictText=$(awk -v v="$value" -v l="$limit" 'BEGIN { print (v <= l ? "holds" : "MISSED") }')
    printf '%-22s %7.2f ns/frame%-27s (target <= %s ns)  %s\n' "$ours" "$value" "" "$limit" "$verdictText"
  fi
}
fastestCompressor="LSP compressor-stereo, -30 dB"
if awk -v a="${best["ZamCompX2, -30 dB"]}" -v b="${best[$fastestCompressor]}" 'BEGIN { exit !(a < b) }'; then
  fastestCompressor="ZamCompX2, -30 dB"
fi
echo "targets"
check "Tarvel program 0" x 0.5 "LSP para-eq x16, 1 low-pass band"
check "Tarvel high Q" x 0.5 "LSP para-eq x16, 1 low-pass band"
check "Kelbrin program 0" x 0.5 "$fastestCompressor"
check "Kelbrin hard, ARC" x 0.5 "$fastestCompressor"
check "Pindrel 63 frames" x 1.0 "LSP comp-delay-stereo, 63 samp"
check "Oskwin program 0" x 1.0 "DPF PingPongPan"
check "DurnaVell program 0" x 0.5 "DPF PingPongPan"
check "Marovex program 0" ns 40
check "Marovex heaviest" ns 80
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
