#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Fernwick Audio effect suite authors
# check_exports.sh <library> [<symbol>...]: a plug-in library must export
# exactly its entry symbols (by default main and VSTPluginMain).
set -euo pipefail
library=$1
shift
(($# > 0)) || set -- main VSTPluginMain
expected=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
symbols=$(nm -D --defined-only "$library" | awk '{print $3}' | sort | tr '\n' ' ')
if [[ "$symbols" != "$expected" ]]; then
  echo "$library exports: $symbols" >&2
  exit 1
fi
echo "$library exports exactly: $symbols"
