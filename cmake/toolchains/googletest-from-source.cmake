# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Fernwick Audio effect suite authors
# The packaged GoogleTest libraries are built for the native 64-bit target
# only: a cross build compiles GoogleTest from its packaged sources with its
# own compiler instead (see googletest/GTestConfig.cmake).
set(GTest_DIR ${CMAKE_CURRENT_LIST_DIR}/googletest CACHE PATH "GoogleTest built from source" FORCE)
