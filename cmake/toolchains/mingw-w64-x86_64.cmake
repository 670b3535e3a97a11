# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Fernwick Audio effect suite authors
# 64-bit Windows DLLs:
#   cmake -S . -B build-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake
set(MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
