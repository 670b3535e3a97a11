# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Fernwick Audio effect suite authors
# Shared part of the Windows cross toolchains (Debian's mingw-w64). The
# including file sets MINGW_TRIPLET (i686-w64-mingw32 or x86_64-w64-mingw32)
# and CMAKE_SYSTEM_PROCESSOR.
set(CMAKE_SYSTEM_NAME Windows)

# The posix thread model: the test programs use std::thread and std::mutex.
# Its thread library is linked statically like libgcc and libstdc++, so the
# plug-in DLLs still import only KERNEL32.dll and msvcrt.dll.
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)
set(SUITE_OBJDUMP ${MINGW_TRIPLET}-objdump CACHE STRING "objdump that reads this target's DLLs")

# Strict C++17 hides M_PI and friends in mingw's math.h unless asked for.
string(APPEND CMAKE_CXX_FLAGS_INIT " -D_USE_MATH_DEFINES")

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs link the C++ runtime statically too, so Wine needs no DLL
# search path for them; CTest runs them through Wine.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_CROSSCOMPILING_EMULATOR wine)

include(${CMAKE_CURRENT_LIST_DIR}/googletest-from-source.cmake)
