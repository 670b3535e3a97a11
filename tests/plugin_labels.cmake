# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Fernwick Audio effect suite authors
# CTest labels by plug-in, so that `ctest -L Kelbrin` runs every test of
# Kelbrin. Read at configure time (tests/CMakeLists.txt) and at test time,
# by the include file each test program gets: its GoogleTest cases are
# known only once CTest has listed them.

# suite_label_tests_by_plugin(<tests> <own plug-ins> <every plug-in>): gives
# each test the labels of its program's own plug-ins (a program that loads
# one plug-in only) and of every plug-in its name holds as a word: an
# instance of a suite-wide test ("Cross/Texts.ValueTexts/Kelbrin",
# "Lv2/Ports.X/\"Tarvel\"", "Plugins/X/Pindrel_44100Hz_block64") or a test
# about it ("Exports.Kelbrin", "PlughostRender.KelbrinsLookAhead..."). The
# name must start a word and end one (or end in a possessive s), so that a
# name that begins another name does not take its tests.
function(suite_label_tests_by_plugin tests own plugins)
  foreach(test IN LISTS tests)
    set(labels ${own})
    foreach(plugin IN LISTS plugins)
      if(test MATCHES "(^|[^A-Za-z])${plugin}(s?[^a-z]|s?$)")
        list(APPEND labels ${plugin})
      endif()
    endforeach()
    if(labels)
      list(REMOVE_DUPLICATES labels)
      set_tests_properties("${test}" PROPERTIES LABELS "${labels}")
    endif()
  endforeach()
endfunction()
