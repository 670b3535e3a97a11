# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Fernwick Audio effect suite authors
# cmake -DCLASS_TOOL=<lower>_lv2_class -DTTL_TOOL=<lower>_lv2_ttl -DBUNDLE=... -DURI=... -DPRODUCT=...
#       -P write_ttl.cmake
# Runs the data generator with the LV2 class the plug-in's body gives (its
# category), so no class is written in the plug-in's CMakeLists.txt.
execute_process(COMMAND ${CLASS_TOOL} OUTPUT_VARIABLE lv2_class OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT lv2_class MATCHES "^[A-Za-z]+$")
  message(FATAL_ERROR "${CLASS_TOOL} gave no LV2 class (status ${status}, '${lv2_class}')")
endif()
execute_process(COMMAND ${TTL_TOOL} ${BUNDLE} ${URI} ${PRODUCT} ${lv2_class} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TTL_TOOL} failed (status ${status})")
endif()
