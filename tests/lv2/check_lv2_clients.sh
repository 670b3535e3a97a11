#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Fernwick Audio effect suite authors
# check_lv2_clients.sh LV2DIR PLUGHOST PRODUCT...: what LV2 clients render
# from the bundles, against `PLUGHOST render` of the VST 2.x edition, on a
# 32-bit float WAV at 44.1 kHz, bit for bit:
# - lv2file with the ports' defaults (against --program 0) and with each
#   preset, by its name (against --program N, N the first program of that
#   name);
# - GStreamer's lv2 element (it registers a plug-in only when its stereo
#   ports form port groups), defaults, in a pipeline that stays in 32-bit
#   float from the file to the file: audioconvert passes F32LE through
#   untouched, and with no parameter change a plug-in's samples do not
#   depend on how the host cuts the stream into blocks, so bit for bit
#   holds although GStreamer's buffers are not plughost's 512 frames;
# - ffmpeg's lv2 filter, defaults, its URI's colons escaped for its option
#   parser.
# Exit 0 when all hold, 1 when one does not, 77 (skipped) when gst-launch-1.0
# or ffmpeg is missing (Debian: gstreamer1.0-tools, gstreamer1.0-plugins-bad,
# ffmpeg).
set -euo pipefail
dir=$(cd "$1" && pwd)
plughost=$2
shift 2
for tool in lv2file gst-launch-1.0 gst-inspect-1.0 ffmpeg; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: skipped" >&2; exit 77; }
done
work=$(mktemp -d /tmp/lv2-clients.XXXXXX)
trap 'rm -rf "$work"' EXIT
# GStreamer's plug-in registry in a file of the test's own, not the user's.
export LV2_PATH=$dir GST_REGISTRY=$work/gst-registry.bin
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

# Half a second of 32-bit float stereo: a sine and noise, loud enough to
# make the compressor work.
python3 - "$work/in.wav" <<'PY'
import math, random, struct, sys
random.seed(1)
data = b"".join(struct.pack("<ff", 0.7 * math.sin(i * 0.05), random.uniform(-0.5, 0.5)) for i in range(22050))
fmt = struct.pack("<HHIIHH", 3, 2, 44100, 44100 * 8, 8, 32)
body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
open(sys.argv[1], "wb").write(b"RIFF" + struct.pack("<I", len(body)) + body)
PY
# same A B: "" when both WAV files hold the same 32-bit float samples, else
# what differs.
same() {
  python3 - "$1" "$2" <<'PY'
import struct, sys
def samples(path):
    b = open(path, "rb").read()
    pos, fmt, data = 12, None, None
    while pos + 8 <= len(b):
        cid, size = b[pos:pos + 4], struct.unpack("<I", b[pos + 4:pos + 8])[0]
        if cid == b"fmt ": fmt = struct.unpack("<HHIIHH", b[pos + 8:pos + 24])
        if cid == b"data": data = b[pos + 8:pos + 8 + size]
        pos += 8 + size + (size & 1)
    if fmt is None or data is None or fmt[0] not in (3, 0xFFFE) or fmt[5] != 32:
        sys.exit("%s: not a 32-bit float WAV (%s)" % (path, fmt))
    return struct.unpack("<%df" % (len(data) // 4), data)
a, b = samples(sys.argv[1]), samples(sys.argv[2])
if len(a) != len(b): sys.exit("%d samples against %d" % (len(a), len(b)))
diff = [i for i in range(len(a)) if a[i] != b[i]]
if diff:
    sys.exit("%d samples differ, the first at frame %d (%r against %r)" % (len(diff), diff[0] // 2, a[diff[0]], b[diff[0]]))
PY
}
render() {  # render LOWER PROGRAM OUT: the VST 2.x edition
  "$plughost" render "$1" "$work/in.wav" "$3" --program "$2" --format wav,float >/dev/null
}

for product in "$@"; do
  lower=${product,,}
  uri="urn:fernwick-audio:suite:$lower"
  render "$lower" 0 "$work/$lower-0.wav"

  # lv2file: defaults, then every preset by its name.
  if lv2file --ignore-clipping -i "$work/in.wav" -o "$work/$lower-lv2file.wav" "$uri" >/dev/null 2>"$work/err"; then
    why=$(same "$work/$lower-0.wav" "$work/$lower-lv2file.wav" 2>&1) || fail "$product: lv2file, defaults: $why"
  else
    fail "$product: lv2file, defaults: $(cat "$work/err")"
  fi
  declare -A firstOf=()
  while IFS=$'\t' read -r index name; do
    [[ -v firstOf[$name] ]] || firstOf[$name]=$index
  done < <("$plughost" info "$lower" --json |
    python3 -c 'import json, sys; [print("%d\t%s" % (p["index"], p["name"])) for p in json.load(sys.stdin)["programs"]]')
  for name in "${!firstOf[@]}"; do
    program=${firstOf[$name]}
    out="$work/$lower-preset-$program.wav"
    render "$lower" "$program" "$work/$lower-$program.wav"
    if lv2file --ignore-clipping -P "$name" -i "$work/in.wav" -o "$out" "$uri" >/dev/null 2>"$work/err"; then
      why=$(same "$work/$lower-$program.wav" "$out" 2>&1) || fail "$product: lv2file, preset \"$name\": $why"
    else
      fail "$product: lv2file, preset \"$name\": $(cat "$work/err")"
    fi
  done
  presets=${#firstOf[@]}
  unset firstOf

  # GStreamer: the element is the URI with its colons as dashes.
  element=${uri//:/-}
  if ! gst-inspect-1.0 "$element" >/dev/null 2>&1; then
    fail "$product: GStreamer does not register $element"
  elif gst-launch-1.0 -q filesrc location="$work/in.wav" ! wavparse ! audioconvert ! "$element" ! audioconvert ! \
    audio/x-raw,format=F32LE ! wavenc ! filesink location="$work/$lower-gst.wav" >"$work/err" 2>&1; then
    why=$(same "$work/$lower-0.wav" "$work/$lower-gst.wav" 2>&1) || fail "$product: GStreamer: $why"
  else
    fail "$product: gst-launch-1.0: $(tail -n 3 "$work/err")"
  fi

  # ffmpeg: its filter graph and its option parser each take one level of
  # escaping off the colons.
  if ffmpeg -nostdin -loglevel error -y -i "$work/in.wav" -af "lv2=p=${uri//:/\\\\:}" -c:a pcm_f32le \
    "$work/$lower-ffmpeg.wav" 2>"$work/err"; then
    why=$(same "$work/$lower-0.wav" "$work/$lower-ffmpeg.wav" 2>&1) || fail "$product: ffmpeg: $why"
  else
    fail "$product: ffmpeg: $(tail -n 3 "$work/err")"
  fi
  ((failed)) || echo "$product: lv2file (defaults, $presets presets), GStreamer and ffmpeg: OK"
done
exit $failed
