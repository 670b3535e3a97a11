# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Fernwick Audio effect suite authors
# add_vst_plugin(<Product> SOURCES <body and engine sources>
#                VST2_SOURCES <the plug-in's VST 2.x class>
#                DESCRIPTION <what it is, one line>
#                LISTING_ORDER <number>
#                [BODY <body class> <its header>]
#                [PLUGHOST_SOURCES <plughost's parts for this plug-in>]
#                [TEST_FIXTURE])
#
# Builds <lower-case product>_body, a static library of the body and its
# engines that links the format-free core only, <lower>_engine, the same with
# the plug-in's thin VST 2.x class on top (both linked by the unit tests
# too), and <Product>, the loadable VST 2.x library:
# build/plugins/<Product>.so (no lib prefix) exporting only the entry symbols.
#
# DESCRIPTION is the plug-in's line in the packages' texts. LISTING_ORDER
# places it where the suite lists its plug-ins with what each is for (the
# package texts, plughost's demo showcases and plots): lowest first.
# BODY names the plug-in's format-free body; with it the plug-in also gets
# every other edition the platform builds, each from its format's folder
# (framework/<format>/CMakeLists.txt defines add_<format>_edition), around
# <lower>_body_factory (body_factory.h); what an edition needs to know of the
# plug-in (its identity, category, latency, controllers) comes from the
# body's own tables.
# PLUGHOST_SOURCES are compiled into plughost only, never into the plug-in:
# the plug-in's own plot and demo showcase, which register themselves there.
# TEST_FIXTURE: a plug-in that exists only to exercise the tests (folders
# under tests/plugins/, built with the tests). It lands in
# build/test-plugins/, is neither installed nor packaged nor known to
# plughost, gets no LV2 edition (its BODY is not used), and its
# PLUGHOST_SOURCES are linked into plughost's tests only.
set(SUITE_PLUGIN_DIR ${CMAKE_BINARY_DIR}/plugins)
set(SUITE_TEST_PLUGIN_DIR ${CMAKE_BINARY_DIR}/test-plugins)
set(SUITE_EXPORT_MAP ${CMAKE_CURRENT_LIST_DIR}/exports.map)
# The VST 2.x edition's line in the package texts (cmake/packaging.cmake).
if(NOT WIN32)
  set_property(GLOBAL APPEND PROPERTY SUITE_PACKAGE_EDITIONS "VST 2.x|lib/vst|a <Name>.so each")
endif()


function(add_vst_plugin product)
  cmake_parse_arguments(ARG "TEST_FIXTURE" "DESCRIPTION;LISTING_ORDER"
                        "SOURCES;VST2_SOURCES;PLUGHOST_SOURCES;BODY" ${ARGN})
  if(NOT ARG_DESCRIPTION)
    message(FATAL_ERROR "add_vst_plugin(${product}): DESCRIPTION is missing (the plug-in's line in the package texts)")
  endif()
  if(NOT ARG_LISTING_ORDER MATCHES "^[0-9]+$")
    message(FATAL_ERROR "add_vst_plugin(${product}): LISTING_ORDER must be a number, not '${ARG_LISTING_ORDER}'")
  endif()
  if(ARG_TEST_FIXTURE)
    set(output_dir ${SUITE_TEST_PLUGIN_DIR})
  else()
    set(output_dir ${SUITE_PLUGIN_DIR})
  endif()
  string(TOLOWER ${product} lower)
  # The body knows no format: it sees the core and dsp/ only.
  add_library(${lower}_body STATIC ${ARG_SOURCES})
  target_include_directories(${lower}_body PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${lower}_body PUBLIC suite_core suite_dsp)
  add_library(${lower}_engine STATIC ${ARG_VST2_SOURCES})
  target_link_libraries(${lower}_engine PUBLIC ${lower}_body suite_vst2)

  add_library(${product} MODULE ${CMAKE_CURRENT_SOURCE_DIR}/entry.cpp
                                ${CMAKE_SOURCE_DIR}/framework/vst2/entry_export.cpp)
  target_link_libraries(${product} PRIVATE ${lower}_engine)
  set_target_properties(${product} PROPERTIES PREFIX "" OUTPUT_NAME ${product}
                        LIBRARY_OUTPUT_DIRECTORY ${output_dir})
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
  set_target_properties(${product} PROPERTIES SUITE_DESCRIPTION "${ARG_DESCRIPTION}"
                                              SUITE_LISTING_ORDER ${ARG_LISTING_ORDER})
  if(ARG_BODY)
    list(GET ARG_BODY 0 body_class)
    list(GET ARG_BODY 1 body_header)
    set_target_properties(${product} PROPERTIES SUITE_BODY_CLASS ${body_class} SUITE_BODY_HEADER ${body_header})
  endif()
  if(ARG_TEST_FIXTURE)
    set(targets SUITE_TEST_PLUGIN_TARGETS)
    set(plughost_sources SUITE_TEST_PLUGHOST_SOURCES)
  else()
    set(targets SUITE_PLUGIN_TARGETS)
    set(plughost_sources SUITE_PLUGHOST_SOURCES)
  endif()
  set_property(GLOBAL APPEND PROPERTY ${targets} ${product})
  foreach(source ${ARG_PLUGHOST_SOURCES})
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY ${plughost_sources} ${source})
  endforeach()
  if(NOT ARG_TEST_FIXTURE)
    install(TARGETS ${product} LIBRARY DESTINATION lib/vst RUNTIME DESTINATION lib/vst)
    if(ARG_BODY)
      list(GET ARG_BODY 0 body_class)
      list(GET ARG_BODY 1 body_header)
      suite_body_factory(${lower} ${body_class} ${body_header})
      add_lv2_edition(${product} ${lower} ${body_class} ${body_header})
      add_clap_edition(${product} ${lower} "${ARG_DESCRIPTION}")
      add_vst3_edition(${product} ${lower})
    endif()
  endif()
endfunction()

# suite_body_factory(<lower> <body class> <body header>): <lower>_body_factory,
# the body library with the one createEffectBody (body_factory.h) that the
# editions built around a body alone, and their generators, call.
function(suite_body_factory lower body_class body_header)
  set(factory ${CMAKE_CURRENT_BINARY_DIR}/${lower}_body_factory.cpp)
  file(GENERATE OUTPUT ${factory} CONTENT
"// Generated by cmake/VstPlugin.cmake: the plug-in's body for the editions built around it.
#include \"body_factory.h\"
#include \"${body_header}\"

std::unique_ptr<EffectBody> createEffectBody() { return std::make_unique<${body_class}>(); }
")
  add_library(${lower}_body_factory STATIC ${factory})
  target_link_libraries(${lower}_body_factory PUBLIC ${lower}_body)
endfunction()

# suite_body_registry(<file> <plug-in>...): writes a C++ source defining
# suiteBodies() (suite_bodies.h): each given plug-in that has a BODY with a
# function making its body. A target compiling it links <lower>_body of
# each of them.
function(suite_body_registry file)
  set(includes "")
  set(entries "")
  foreach(plugin ${ARGN})
    get_target_property(body_class ${plugin} SUITE_BODY_CLASS)
    get_target_property(body_header ${plugin} SUITE_BODY_HEADER)
    if(body_class)
      string(APPEND includes "#include \"${body_header}\"\n")
      string(APPEND entries "        {\"${plugin}\", [] { return std::unique_ptr<EffectBody>(new ${body_class}); }},\n")
    endif()
  endforeach()
  file(GENERATE OUTPUT ${file} CONTENT
"// Generated by suite_body_registry (cmake/VstPlugin.cmake): the plug-ins' bodies by product.
#include \"suite_bodies.h\"
${includes}
const std::vector<SuiteBody>& suiteBodies() {
    static const std::vector<SuiteBody> bodies = {
${entries}    };
    return bodies;
}
")
endfunction()

# suite_plugins_listed(<variable>): our plug-ins in their LISTING_ORDER. Two
# plug-ins of one number would make the order depend on the folder names, so
# that is refused, naming both and the lowest free number.
function(suite_plugins_listed variable)
  get_property(plugins GLOBAL PROPERTY SUITE_PLUGIN_TARGETS)
  set(keyed)
  set(orders)
  foreach(plugin ${plugins})
    get_target_property(order ${plugin} SUITE_LISTING_ORDER)
    list(APPEND orders ${order})
    list(APPEND keyed "${order}:${plugin}")
  endforeach()
  foreach(entry ${keyed})
    string(REGEX REPLACE ":.*" "" order ${entry})
    string(REGEX REPLACE "^[0-9]+:" "" plugin ${entry})
    foreach(other ${keyed})
      string(REGEX REPLACE ":.*" "" other_order ${other})
      string(REGEX REPLACE "^[0-9]+:" "" other_plugin ${other})
      if(order EQUAL other_order AND NOT plugin STREQUAL other_plugin)
        set(free 1)
        while(free IN_LIST orders)
          math(EXPR free "${free} + 1")
        endwhile()
        message(FATAL_ERROR "add_vst_plugin(${plugin}): LISTING_ORDER ${order} is taken by ${other_plugin}; "
                            "the lowest free number is ${free}")
      endif()
    endforeach()
  endforeach()
  list(SORT keyed COMPARE NATURAL)
  list(TRANSFORM keyed REPLACE "^[0-9]+:" "")
  set(${variable} ${keyed} PARENT_SCOPE)
endfunction()
