# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Fernwick Audio effect suite authors
# add_vst_plugin(<Product> SOURCES <engine and plug-in sources>
#                DESCRIPTION <what it is, one line>
#                LISTING_ORDER <number>
#                [BODY <body class> <its header> LV2_CLASS <lv2 plug-in class>]
#                [PLUGHOST_SOURCES <plughost's parts for this plug-in>])
#
# Builds <lower-case product>_engine, a static library of the plug-in class and
# its engines (linked by the unit tests too), and <Product>, the loadable
# library: build/plugins/<Product>.so (no lib prefix) exporting only the entry
# symbols.
#
# DESCRIPTION is the plug-in's line in the packages' texts. LISTING_ORDER
# places it where the suite lists its plug-ins with what each is for (the
# package texts, plughost's demo showcases and plots): lowest first.
# BODY names the plug-in's format-free body; with it the plug-in also gets
# its LV2 edition (cmake/Lv2Edition.cmake), of the class LV2_CLASS (a class
# of the LV2 core vocabulary, such as FilterPlugin).
# PLUGHOST_SOURCES are compiled into plughost only, never into the plug-in:
# the plug-in's own plot and demo showcase, which register themselves there.
set(SUITE_PLUGIN_DIR ${CMAKE_BINARY_DIR}/plugins)
set(SUITE_EXPORT_MAP ${CMAKE_CURRENT_LIST_DIR}/exports.map)
include(${CMAKE_CURRENT_LIST_DIR}/Lv2Edition.cmake)

function(add_vst_plugin product)
  cmake_parse_arguments(ARG "" "DESCRIPTION;LISTING_ORDER;LV2_CLASS" "SOURCES;PLUGHOST_SOURCES;BODY" ${ARGN})
  if(NOT ARG_DESCRIPTION)
    message(FATAL_ERROR "add_vst_plugin(${product}): DESCRIPTION is missing (the plug-in's line in the package texts)")
  endif()
  if(NOT ARG_LISTING_ORDER MATCHES "^[0-9]+$")
    message(FATAL_ERROR "add_vst_plugin(${product}): LISTING_ORDER must be a number, not '${ARG_LISTING_ORDER}'")
  endif()
  string(TOLOWER ${product} lower)
  add_library(${lower}_engine STATIC ${ARG_SOURCES})
  target_include_directories(${lower}_engine PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${lower}_engine PUBLIC suite_framework suite_dsp)

  add_library(${product} MODULE ${CMAKE_CURRENT_SOURCE_DIR}/entry.cpp
                                ${CMAKE_SOURCE_DIR}/framework/entry_export.cpp)
  target_link_libraries(${product} PRIVATE ${lower}_engine)
  set_target_properties(${product} PROPERTIES PREFIX "" OUTPUT_NAME ${product}
                        LIBRARY_OUTPUT_DIRECTORY ${SUITE_PLUGIN_DIR})
  if(WIN32)
    set_target_properties(${product} PROPERTIES SUFFIX ".dll")
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
      target_sources(${product} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/exports-win32.def)
    else()
      target_sources(${product} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/exports-win64.def)
    endif()
    target_link_options(${product} PRIVATE -static -static-libgcc -static-libstdc++)
  else()
    target_link_options(${product} PRIVATE -Wl,--version-script=${SUITE_EXPORT_MAP} -Wl,-Bsymbolic)
    if(NOT SUITE_SANITIZE)
      target_link_options(${product} PRIVATE -Wl,--no-undefined)
    endif()
  endif()
  set_property(GLOBAL APPEND PROPERTY SUITE_PLUGIN_TARGETS ${product})
  set_target_properties(${product} PROPERTIES SUITE_DESCRIPTION "${ARG_DESCRIPTION}"
                                              SUITE_LISTING_ORDER ${ARG_LISTING_ORDER})
  foreach(source ${ARG_PLUGHOST_SOURCES})
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY SUITE_PLUGHOST_SOURCES ${source})
  endforeach()
  install(TARGETS ${product} LIBRARY DESTINATION lib/vst RUNTIME DESTINATION lib/vst)
  if(ARG_BODY)
    list(GET ARG_BODY 0 body_class)
    list(GET ARG_BODY 1 body_header)
    add_lv2_edition(${product} ${lower} ${body_class} ${body_header} ${ARG_LV2_CLASS})
  endif()
endfunction()

# suite_plugins_listed(<variable>): our plug-ins in their LISTING_ORDER. Two
# plug-ins of one number would make the order depend on the folder names, so
# that is refused.
function(suite_plugins_listed variable)
  get_property(plugins GLOBAL PROPERTY SUITE_PLUGIN_TARGETS)
  set(keyed)
  set(orders)
  foreach(plugin ${plugins})
    get_target_property(order ${plugin} SUITE_LISTING_ORDER)
    if(order IN_LIST orders)
      message(FATAL_ERROR "add_vst_plugin(${plugin}): LISTING_ORDER ${order} is taken by another plug-in")
    endif()
    list(APPEND orders ${order})
    list(APPEND keyed "${order}:${plugin}")
  endforeach()
  list(SORT keyed COMPARE NATURAL)
  list(TRANSFORM keyed REPLACE "^[0-9]+:" "")
  set(${variable} ${keyed} PARENT_SCOPE)
endfunction()
