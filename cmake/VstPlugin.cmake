# add_vst_plugin(<Product> SOURCES <engine and plug-in sources>)
#
# Builds <lower-case product>_engine, a static library of the plug-in class and
# its engines (linked by the unit tests too), and <Product>, the loadable
# library: build/plugins/<Product>.so (no lib prefix) exporting only the entry
# symbols.
set(SUITE_PLUGIN_DIR ${CMAKE_BINARY_DIR}/plugins)
set(SUITE_EXPORT_MAP ${CMAKE_CURRENT_LIST_DIR}/exports.map)

function(add_vst_plugin product)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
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
  install(TARGETS ${product} LIBRARY DESTINATION lib/vst RUNTIME DESTINATION lib/vst)
endfunction()
