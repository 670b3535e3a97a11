#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Fernwick Audio effect suite authors
# Builds the plug-ins and plughost (not the tests), then renders the demo
# (audio, plots and a summary table) through every factory program of every
# plug-in of ours.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
# plughost and our plug-ins (the build's list), not the tests.
mapfile -t plugins <build/suite-plugins.txt
cmake --build build -j"${JOBS:-2}" --target plughost "${plugins[@]}"
build/plughost demo "${1:-out}"
