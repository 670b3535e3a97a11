#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Fernwick Audio effect suite authors
# check_vst3_exports.sh <bundle>: a Linux VST3 bundle holds
# Contents/x86_64-linux/<name>.so, which exports exactly GetPluginFactory,
# ModuleEntry and ModuleExit.
set -euo pipefail
bundle=${1%/}
name=$(basename "$bundle" .vst3)
library=$bundle/Contents/x86_64-linux/$name.so
[[ -f $library ]] || { echo "no $library" >&2; exit 1; }
symbols=$(nm -D --defined-only "$library" | awk '{print $3}' | sort | tr '\n' ' ')
if [[ "$symbols" != "GetPluginFactory ModuleEntry ModuleExit " ]]; then
  echo "$library exports: $symbols" >&2
  exit 1
fi
echo "$library exports exactly: $symbols"
