#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Fernwick Audio effect suite authors
# check_pe_tables.sh <objdump> <dll> <export>...
# A Windows plug-in DLL exports exactly the given names, undecorated (a
# stdcall entry would show as name@4), and imports nothing but KERNEL32.dll
# and msvcrt.dll, so it loads without the compiler's runtime DLLs.
set -euo pipefail
objdump=$1 dll=$2
shift 2
expected_exports=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
headers=$("$objdump" -p "$dll")

# Rows of the export name table: "\t[   0] main" (older binutils add "+base[ n]").
exports=$(awk '/\[Ordinal\/Name Pointer\] Table/ {inside = 1; next}
               inside && /^\t\[ *[0-9]+\]/ {print $NF; next}
               inside {inside = 0}' <<<"$headers" | sort | tr '\n' ' ')
imports=$(awk '/DLL Name:/ {print $3}' <<<"$headers" | sort -f | tr '\n' ' ')

status=0
if [[ "$exports" != "$expected_exports" ]]; then
  echo "$dll exports: [$exports], expected [$expected_exports]" >&2
  status=1
fi
if [[ "$imports" != "KERNEL32.dll msvcrt.dll " ]]; then
  echo "$dll imports: [$imports], expected only KERNEL32.dll and msvcrt.dll" >&2
  status=1
fi
((status == 0)) && echo "$dll exports [$exports] and imports [$imports]"
exit $status
