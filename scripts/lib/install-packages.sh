# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Fernwick Audio effect suite authors
# Sourced by the scripts that need Debian packages.
# install_packages [--with-recommends] <package>...: installs the packages
# that are missing (as root; otherwise names them and fails with exit 1).
install_packages() {
  local recommends=(--no-install-recommends) missing=() p
  if [[ "${1:-}" == --with-recommends ]]; then recommends=(); shift; fi
  for p in "$@"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  if [[ $(id -u) -ne 0 ]]; then
    echo "missing packages: ${missing[*]} (run as root to install them)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q -o DPkg::Lock::Timeout=900
  apt-get install -y -q "${recommends[@]}" -o DPkg::Lock::Timeout=900 "${missing[@]}"
}
