# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Fernwick Audio effect suite authors
# 32-bit Windows DLLs (the deliverable form):
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-i686.cmake
set(MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86)
# SSE arithmetic as on 64-bit targets: x87 excess precision would change
# truncated displays and defeat flush-to-zero.
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
