# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Fernwick Audio effect suite authors
# cmake -DPLUGHOST=<plughost> -DDOC_DIR=<folder> -DOUTPUT=<file.h2m> -P plughost_manual_sections.cmake
#
# Writes the sections help2man adds to plughost's manual page beyond
# `plughost --help`: SUBCOMMANDS, one subsection per subcommand from its own
# `plughost <subcommand> --help` (usage, description, arguments, options),
# and SEE ALSO. The subcommands are those `plughost --help` lists, so the
# page follows them as they change.

function(run_help variable)
  execute_process(COMMAND ${PLUGHOST} ${ARGN} --help OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "plughost ${ARGN} --help failed (${status})")
  endif()
  string(REPLACE ";" "\\;" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(${variable} "${lines}" PARENT_SCOPE)
endfunction()

# roff(<variable> <text>): text safe in a roff line.
function(roff variable text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# add_entry(<term> <description>): one argument or option appended to the
# caller's "entries", after its "heading" when it is the first under it.
function(add_entry term description)
  string(REGEX REPLACE "^([^ ]+)" "\\\\fB\\1\\\\fR" term "${term}")
  string(REPLACE "-" "\\-" term "${term}")
  string(APPEND entries "${heading}.TP\n${term}\n")
  if(NOT description STREQUAL "")
    roff(description "${description}")
    string(APPEND entries "${description}\n")
  endif()
  set(entries "${entries}" PARENT_SCOPE)
  set(heading "" PARENT_SCOPE)
endfunction()

run_help(top_lines)
set(subcommands)
set(in_list FALSE)
foreach(line IN LISTS top_lines)
  if(line MATCHES "^Subcommands:")
    set(in_list TRUE)
  elseif(in_list AND line MATCHES "^  ([a-z][a-z0-9-]*)  ")
    list(APPEND subcommands ${CMAKE_MATCH_1})
  elseif(in_list AND line STREQUAL "")
    set(in_list FALSE)
  endif()
endforeach()
if(NOT subcommands)
  message(FATAL_ERROR "plughost --help lists no subcommands")
endif()

set(page "[SUBCOMMANDS]\n")
string(APPEND page "Each subcommand takes the arguments and options below, and \\fB\\-\\-help\\fR, which shows them.\n")
foreach(subcommand ${subcommands})
  run_help(lines ${subcommand})
  set(description "")
  set(usage "")
  set(entries "")
  set(heading "")  # written with the first entry under it
  foreach(line IN LISTS lines)
    if(line MATCHES "^Usage: [^ ]*plughost (.*)$")
      set(usage "plughost ${CMAKE_MATCH_1}")
    elseif(line MATCHES "^Positionals:")
      set(heading ".PP\nArguments:\n")
    elseif(line MATCHES "^Options:")
      set(heading ".PP\nOptions:\n")
    elseif(line MATCHES "^  -h,--help ")
      # Every subcommand's; said once above.
    elseif(line MATCHES "^  ([^ ].*[^ ]|[^ ])   *([^ ].*)$")
      # A term and its description, on one line.
      add_entry("${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
    elseif(line MATCHES "^  ([^ ].*)$")
      # A term too long to share its line; its description follows.
      add_entry("${CMAKE_MATCH_1}" "")
    elseif(line MATCHES "^    +([^ ].*)$")
      roff(text "${CMAKE_MATCH_1}")
      string(APPEND entries "${text}\n")
    elseif(description STREQUAL "" AND usage STREQUAL "" AND NOT line STREQUAL "")
      roff(description "${line}")
    endif()
  endforeach()
  if(usage STREQUAL "")
    message(FATAL_ERROR "plughost ${subcommand} --help shows no usage line")
  endif()
  roff(usage "${usage}")
  string(REPLACE "-" "\\-" usage "${usage}")
  string(APPEND page ".SS \"${subcommand}\"\n.B ${usage}\n.PP\n${description}\n${entries}")
endforeach()

string(APPEND page "[SEE ALSO]
The README in ${DOC_DIR} describes every subcommand at length, and the
plug-ins and their editions; each plug-in's own README, with its parameters
and programs, is in ${DOC_DIR}/plugins/<name>/.
")
file(WRITE ${OUTPUT} "${page}")
