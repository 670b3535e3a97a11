#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Fernwick Audio effect suite authors
# check_clap_exports.sh <file.clap>: the file exports exactly clap_entry.
set -euo pipefail
library=$1
symbols=$(nm -D --defined-only "$library" | awk '{print $3}' | sort | tr '\n' ' ')
if [[ "$symbols" != "clap_entry " ]]; then
  echo "$library exports: $symbols" >&2
  exit 1
fi
echo "$library exports exactly: $symbols"
