#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Fernwick Audio effect suite authors
# check_lv2_hosts.sh LV2DIR PRODUCT...: real command-line hosts load and run
# the LV2 editions. lv2file renders a file with each factory preset (a
# preset it cannot find fails, and Marovex's two presets sound different);
# jalv, on a JACK server of our own on the dummy driver, loads and runs
# each plug-in, makes its JACK ports and shows its controls.
set -euo pipefail
dir=$(cd "$1" && pwd)
shift
export LV2_PATH=$dir
work=$(mktemp -d /tmp/lv2-hosts.XXXXXX)
jack_pid=
cleanup() {
  [[ -n $jack_pid ]] && kill "$jack_pid" 2>/dev/null && wait "$jack_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

# Half a second of stereo 16-bit test material.
python3 - "$work/in.wav" <<'PY'
import math, random, struct, sys, wave
random.seed(1)
w = wave.open(sys.argv[1], "wb")
w.setnchannels(2); w.setsampwidth(2); w.setframerate(44100)
w.writeframes(b"".join(struct.pack("<hh", int(8000 * math.sin(i * 0.05)), int(random.uniform(-4000, 4000)))
                       for i in range(22050)))
w.close()
PY
frames() { python3 -c 'import sys, wave; print(wave.open(sys.argv[1]).getnframes())' "$1"; }

for product in "$@"; do
  uri="urn:fernwick-audio:suite:${product,,}"
  mapfile -t presets < <(lv2info "$uri" | sed -n '/Presets:/,/^$/p' | sed 's/^[[:space:]]*//;s/^Presets: *//' | grep -v '^$')
  ((${#presets[@]} > 0)) || fail "$product: no presets"
  for preset in "${presets[@]}"; do
    out="$work/$product-${preset//[^A-Za-z0-9]/_}.wav"
    if lv2file -b 173 -i "$work/in.wav" -o "$out" -P "$preset" "$uri" >/dev/null 2>"$work/err"; then
      [[ $(frames "$out") == 22050 ]] || fail "$product, preset $preset: $(frames "$out") frames rendered"
    else
      fail "$product, preset $preset: lv2file: $(cat "$work/err")"
    fi
  done
  lv2file -i "$work/in.wav" -o "$work/none.wav" -P "no such preset" "$uri" >/dev/null 2>&1 &&
    fail "$product: lv2file accepted a preset that does not exist"
done
if [[ " $* " == *" Marovex "* ]]; then
  cmp -s "$work/Marovex-Init.wav" "$work/Marovex-Dizoze_Zirir.wav" && fail "Marovex: both presets render the same"
fi

# A JACK server of our own, so no other user's server is disturbed.
export JACK_DEFAULT_SERVER=lv2hosts$$
jackd --no-realtime -d dummy -r 44100 -p 256 >"$work/jackd.log" 2>&1 &
jack_pid=$!
for _ in $(seq 50); do jack_lsp >/dev/null 2>&1 && break; sleep 0.1; done
for product in "$@"; do
  uri="urn:fernwick-audio:suite:${product,,}"
  # jalv runs until its input ends: two seconds.
  (sleep 2 | jalv "$uri" >"$work/jalv.log" 2>&1) &
  jalv_pid=$!
  sleep 1
  ports=$(jack_lsp 2>/dev/null || true)
  wait "$jalv_pid" || fail "$product: jalv exited with an error: $(tail -n 3 "$work/jalv.log")"
  grep -q "^Plugin: *$uri$" "$work/jalv.log" || fail "$product: jalv did not load it: $(tail -n 3 "$work/jalv.log")"
  for port in in_l in_r out_l out_r; do
    grep -q ":$port$" <<<"$ports" || fail "$product: no JACK port $port while jalv ran"
  done
  first=$(lv2info "$uri" | sed -n 's/^[[:space:]]*Symbol: *//p' | head -n 1)
  grep -q "^$first = " "$work/jalv.log" || fail "$product: jalv shows no control $first"
done
exit $failed
