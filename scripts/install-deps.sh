#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Fernwick Audio effect suite authors
# Installs the Debian packages a fresh machine lacks for building, testing and
# the demo. Safe to run again: only missing packages are installed.
set -euo pipefail

packages=(
  g++ clang libclang-rt-14-dev clang-format cmake make pkg-config locales
  libgtest-dev libgmock-dev libbenchmark-dev
  libsndfile1-dev libfftw3-dev libcli11-dev libplplot-dev plplot-driver-cairo
  zam-plugins bsdutils lsp-plugins-vst dpf-plugins-vst
  lv2-dev sordi lilv-utils liblilv-dev lv2file jalv jackd2
  gstreamer1.0-plugins-bad gstreamer1.0-tools ffmpeg
  dpf-source qtractor valgrind
)
if [[ -f "$(dirname "$0")/extra-packages.txt" ]]; then
  mapfile -t extra < <(grep -v '^#' "$(dirname "$0")/extra-packages.txt" | grep -v '^$')
  packages+=("${extra[@]}")
fi

# shellcheck source=lib/install-packages.sh
. "$(dirname "$0")/lib/install-packages.sh"
install_packages --with-recommends "${packages[@]}"
# Ardour, a real host the LV2 and VST3 tests load the plug-ins into (its
# recommends would pull in much more than the headless tool needs), and
# ffmpeg, which measures the levels of the VST3 check's exports.
install_packages ardour ffmpeg

# A comma locale for the locale-independence tests.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  if [[ $(id -u) -eq 0 ]]; then
    sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen
    locale-gen >/dev/null
  fi
fi
