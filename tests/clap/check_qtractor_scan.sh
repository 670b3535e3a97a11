#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Fernwick Audio effect suite authors
# check_qtractor_scan.sh <qtractor_plugin_scan> <file.clap> <the VST 2.x library>
# Qtractor's scanner loads, creates and initialises the .clap and finds the
# plug-in its VST 2.x edition is: the same name, audio ins and outs and MIDI
# ins, and one parameter more (the bypass).
set -euo pipefail
scan=$1 clap=$2 vst=$3
clap_line=$(echo "CLAP:$clap" | timeout 60 "$scan" 2>/dev/null | grep '^CLAP|' || true)
vst_line=$(echo "VST:$vst" | timeout 60 "$scan" 2>/dev/null | grep '^VST|' || true)
if [[ -z "$clap_line" || -z "$vst_line" ]]; then
  echo "the scanner found nothing: CLAP [$clap_line], VST [$vst_line]" >&2
  exit 1
fi
IFS='|' read -r _ clap_name clap_audio clap_midi clap_params _ <<<"$clap_line"
IFS='|' read -r _ vst_name vst_audio vst_midi vst_params _ <<<"$vst_line"
expected_params="$((${vst_params%%:*} + 1)):${vst_params##*:}"
if [[ "$clap_name|$clap_audio|${clap_midi%%:*}|$clap_params" != "$vst_name|$vst_audio|${vst_midi%%:*}|$expected_params" ]]; then
  echo "CLAP scan [$clap_line] does not match the VST 2.x edition's [$vst_line]" >&2
  exit 1
fi
echo "$clap_line"
