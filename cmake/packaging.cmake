# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Fernwick Audio effect suite authors
# Install rules and CPack set-up for the packages that scripts/package.sh makes:
#
#   Linux:   a Debian package (cpack -G DEB): the plug-ins in /usr/lib/vst,
#            their LV2 editions in /usr/lib/lv2/<Name>.lv2, their CLAP
#            editions in /usr/lib/clap/<Name>.clap, their VST3 editions in
#            /usr/lib/vst3/<Name>.vst3,
#            plughost in /usr/bin, README and copyright in
#            /usr/share/doc/fernwick-suite, dependencies found by
#            dpkg-shlibdeps from the binaries.
#   Windows: a zip of the DLLs with an install text and the licence
#            (cpack -G ZIP in a mingw-w64 build), named ...-win32 or -win64;
#            the 64-bit one also holds the CLAP editions in its CLAP folder
#            and the VST3 bundles in its VST3 folder.
#
# The version is the project's (project(... VERSION ...) in CMakeLists.txt).
#
# SUITE_PACKAGE=ON (set by scripts/package.sh) makes plughost look for our
# plug-ins by name in the folder the package installs them to (/usr/lib/vst)
# when it finds no plugins folder beside itself, instead of the build tree's.

set(SUITE_PACKAGE_NAME fernwick-suite)
set(SUITE_PACKAGE_DOC_DIR share/doc/${SUITE_PACKAGE_NAME})
set(suite_package_prefix /usr)  # where the Debian package installs
option(SUITE_PACKAGE "Build for the packages (plughost finds the plug-ins in <prefix>/lib/vst)" OFF)

# The texts name the plug-ins in their listing order, each with its own
# DESCRIPTION (add_vst_plugin), and say how many there are.
suite_plugins_listed(suite_plugins)
list(LENGTH suite_plugins suite_plugin_count)
set(suite_count_words One Two Three Four Five Six Seven Eight Nine Ten Eleven Twelve)
if(suite_plugin_count GREATER 0 AND suite_plugin_count LESS_EQUAL 12)
  math(EXPR suite_count_index "${suite_plugin_count} - 1")
  list(GET suite_count_words ${suite_count_index} suite_count_word)
else()
  set(suite_count_word ${suite_plugin_count})
endif()
string(TOLOWER ${suite_count_word} suite_count_word_lower)

# The editions a Linux package installs, in the order their CMake files add
# them: each format adds one entry to the global property
# SUITE_PACKAGE_EDITIONS where its install rule is, as
# "<name>|<folder under the prefix>|<what each plug-in has there>"
# (cmake/VstPlugin.cmake: VST 2.x; framework/lv2/CMakeLists.txt: LV2; a new
# format's CMake file adds its own line the same way). The package texts
# name every one.
get_property(suite_package_editions GLOBAL PROPERTY SUITE_PACKAGE_EDITIONS)
set(suite_edition_names)
foreach(edition ${suite_package_editions})
  string(REGEX REPLACE "\\|.*" "" name "${edition}")
  list(APPEND suite_edition_names "${name}")
endforeach()
list(JOIN suite_edition_names ", " suite_edition_names)

# The plug-in list for scripts/package.sh and scripts/test-package.sh, one a line.
list(JOIN suite_plugins "\n" suite_plugin_lines)
file(WRITE ${CMAKE_BINARY_DIR}/suite-plugins.txt "${suite_plugin_lines}\n")
# Those with a VST3 edition in this build (none where it is not built).
get_property(suite_vst3_bundles GLOBAL PROPERTY SUITE_VST3_BUNDLES)
file(WRITE ${CMAKE_BINARY_DIR}/suite-vst3-plugins.txt "")
foreach(bundle ${suite_vst3_bundles})
  file(APPEND ${CMAKE_BINARY_DIR}/suite-vst3-plugins.txt "${bundle}\n")
endforeach()

if(WIN32)
  # The zip holds one folder: the DLLs, the install text and the licence.
  # The plug-ins' own rule (lib/vst) stays for `cmake --install`; the zip takes
  # its own component, so its DLLs sit at the top of the folder. That
  # component is installed only when asked for by name (as CPack does).
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(suite_windows_bits 32)
    set(suite_windows_folder "C:\\Program Files (x86)\\VSTPlugins")
  else()
    set(suite_windows_bits 64)
    set(suite_windows_folder "C:\\Program Files\\VSTPlugins")
  endif()
  foreach(plugin ${suite_plugins})
    install(TARGETS ${plugin}
            LIBRARY DESTINATION . COMPONENT windows_zip EXCLUDE_FROM_ALL
            RUNTIME DESTINATION . COMPONENT windows_zip EXCLUDE_FROM_ALL)
  endforeach()
  # One line per DLL, its description in a column two spaces past the
  # longest file name.
  set(suite_dll_width 0)
  foreach(plugin ${suite_plugins})
    string(LENGTH "${plugin}.dll" length)
    if(length GREATER suite_dll_width)
      set(suite_dll_width ${length})
    endif()
  endforeach()
  set(suite_dll_lines "")
  foreach(plugin ${suite_plugins})
    get_target_property(description ${plugin} SUITE_DESCRIPTION)
    string(LENGTH "${plugin}.dll" length)
    math(EXPR padding "${suite_dll_width} + 2 - ${length}")
    string(REPEAT " " ${padding} gap)
    string(APPEND suite_dll_lines "  ${plugin}.dll${gap}${description}\r\n")
  endforeach()
  # The CLAP editions (64-bit builds only), in a folder of their own.
  set(suite_clap_text "")
  get_property(suite_clap_plugins GLOBAL PROPERTY SUITE_CLAP_PLUGINS)
  if(suite_clap_plugins)
    foreach(plugin ${suite_clap_plugins})
      install(TARGETS ${plugin}_clap
              LIBRARY DESTINATION CLAP COMPONENT windows_zip EXCLUDE_FROM_ALL
              RUNTIME DESTINATION CLAP COMPONENT windows_zip EXCLUDE_FROM_ALL)
    endforeach()
    set(suite_clap_text
"\r
The CLAP editions\r
\r
The folder CLAP holds the same plug-ins for hosts that load CLAP plug-ins,\r
one .clap file each. Copy those files into\r
C:\\Program Files\\Common Files\\CLAP (where CLAP hosts look), or into a\r
folder you add in the host's settings. They render exactly what the DLLs\r
render; a host that loads both formats shows each plug-in twice: pick one.\r
")
  endif()
  # The VST3 bundles (64-bit builds only), in a folder of their own; the
  # install rules are add_vst3_edition's.
  set(suite_vst3_text "")
  if(suite_vst3_bundles)
    set(suite_vst3_text
"\r
The VST3 editions\r
\r
The folder VST3 holds the same plug-ins for hosts that load VST3 plug-ins,\r
one .vst3 bundle folder each. Copy those folders (whole) into\r
C:\\Program Files\\Common Files\\VST3 (where VST3 hosts look) and let the\r
host rescan. They render exactly what the DLLs render; a host that loads\r
both formats shows each plug-in twice: pick one.\r
")
  endif()
  set(suite_install_text
"Fernwick Audio effect suite ${PROJECT_VERSION}, ${suite_windows_bits}-bit Windows\r
\r
${suite_count_word} VST 2.x effect plug-ins, one DLL each:\r
\r
${suite_dll_lines}\r
Installing\r
\r
1. Close your host (DAW).\r
2. Copy the DLLs into a folder your host scans for VST 2 plug-ins, for\r
   example ${suite_windows_folder}, or any folder that you\r
   then add in the host's plug-in settings.\r
3. Start the host and let it rescan its plug-ins.\r
\r
These are ${suite_windows_bits}-bit DLLs: they load only in a ${suite_windows_bits}-bit host. \r
A host of the other width needs the other zip.\r
\r
The DLLs need nothing else installed (no runtime libraries) and keep no\r
files or registry entries of their own. They have no windows: the host\r
shows each parameter with its name, value and unit.\r
\r
Uninstalling: delete the DLLs.\r
${suite_clap_text}${suite_vst3_text}")
  string(REPLACE " \r\n" "\r\n" suite_install_text "${suite_install_text}")
  file(WRITE ${CMAKE_BINARY_DIR}/packaging/INSTALL.txt "${suite_install_text}")
  # The licence with Windows line ends, for Notepad.
  file(READ ${CMAKE_SOURCE_DIR}/LICENSE suite_licence)
  string(REPLACE "\n" "\r\n" suite_licence "${suite_licence}")
  file(WRITE ${CMAKE_BINARY_DIR}/packaging/LICENSE.txt "${suite_licence}")
  install(FILES ${CMAKE_BINARY_DIR}/packaging/INSTALL.txt ${CMAKE_BINARY_DIR}/packaging/LICENSE.txt
          DESTINATION . COMPONENT windows_zip EXCLUDE_FROM_ALL)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL windows_zip)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_PACKAGE_FILE_NAME ${SUITE_PACKAGE_NAME}-${PROJECT_VERSION}-win${suite_windows_bits})
else()
  if(TARGET plughost)
    install(TARGETS plughost RUNTIME DESTINATION bin)
    if(SUITE_PACKAGE)
      # plughost finds our plug-ins by name beside itself (build tree) or here.
      get_target_property(suite_defs plughost_core COMPILE_DEFINITIONS)
      list(FILTER suite_defs EXCLUDE REGEX "^SUITE_PLUGIN_DIR=")
      list(APPEND suite_defs "SUITE_PLUGIN_DIR=\"${suite_package_prefix}/lib/vst\"")
      set_property(TARGET plughost_core PROPERTY COMPILE_DEFINITIONS ${suite_defs})

      # Its manual page, made by help2man from `plughost --help`, with a
      # section per subcommand from `plughost <subcommand> --help`
      # (plughost_manual_sections.cmake), so it follows the subcommands as
      # they change.
      find_program(SUITE_HELP2MAN help2man)
      find_program(SUITE_GZIP gzip)
      if(SUITE_HELP2MAN AND SUITE_GZIP)
        set(suite_man ${CMAKE_BINARY_DIR}/packaging/plughost.1)
        set(suite_man_sections ${CMAKE_BINARY_DIR}/packaging/plughost.h2m)
        add_custom_command(OUTPUT ${suite_man_sections}
          COMMAND ${CMAKE_COMMAND} -DPLUGHOST=$<TARGET_FILE:plughost>
                  -DDOC_DIR=${suite_package_prefix}/${SUITE_PACKAGE_DOC_DIR} -DOUTPUT=${suite_man_sections}
                  -P ${CMAKE_CURRENT_LIST_DIR}/plughost_manual_sections.cmake
          DEPENDS plughost ${CMAKE_CURRENT_LIST_DIR}/plughost_manual_sections.cmake
          VERBATIM)
        add_custom_command(OUTPUT ${suite_man}.gz
          COMMAND ${SUITE_HELP2MAN} --no-info --no-discard-stderr --version-string=${PROJECT_VERSION}
                  --name=command-line\ host\ for\ VST\ 2.x\ effect\ plug-ins
                  --include=${suite_man_sections} --output=${suite_man} ./plughost
          COMMAND ${SUITE_GZIP} -9nf ${suite_man}
          WORKING_DIRECTORY $<TARGET_FILE_DIR:plughost>
          DEPENDS plughost ${suite_man_sections}
          VERBATIM)
        add_custom_target(plughost_manual ALL DEPENDS ${suite_man}.gz)
        install(FILES ${suite_man}.gz DESTINATION share/man/man1)
      endif()
    endif()
  endif()
  install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${SUITE_PACKAGE_DOC_DIR})
  # Each plug-in's README beside it, where the suite's README points
  # (plugins/<name>/README.md).
  foreach(plugin ${suite_plugins})
    get_target_property(plugin_dir ${plugin} SOURCE_DIR)
    string(TOLOWER ${plugin} lower)
    if(EXISTS ${plugin_dir}/README.md)
      install(FILES ${plugin_dir}/README.md DESTINATION ${SUITE_PACKAGE_DOC_DIR}/plugins/${lower})
    endif()
  endforeach()
  # The machine-readable (DEP-5) copyright file: Debian points at its own copy
  # of the licence text rather than shipping it again.
  install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian-copyright DESTINATION ${SUITE_PACKAGE_DOC_DIR} RENAME copyright)

  # Debian wants a changelog in every package, compressed with gzip -9n; a
  # package built from its own upstream (no Debian revision) names it
  # changelog.gz.
  string(TIMESTAMP suite_changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  set(suite_maintainer "Fernwick Audio <packages@fernwick-audio.example>")
  file(WRITE ${CMAKE_BINARY_DIR}/packaging/changelog
"${SUITE_PACKAGE_NAME} (${PROJECT_VERSION}) unstable; urgency=medium

  * Packaged from the project's CMake build with CPack.

 -- ${suite_maintainer}  ${suite_changelog_date}
")
  find_program(SUITE_GZIP gzip)
  if(SUITE_GZIP)
    execute_process(COMMAND ${SUITE_GZIP} -9nf ${CMAKE_BINARY_DIR}/packaging/changelog)
    install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${SUITE_PACKAGE_DOC_DIR})
  endif()

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX ${suite_package_prefix})
  set(CPACK_DEBIAN_PACKAGE_NAME ${SUITE_PACKAGE_NAME})
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${suite_maintainer}")
  set(CPACK_DEBIAN_PACKAGE_SECTION sound)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # plughost's plot and demo draw through PLplot's cairo driver, which
  # PLplot loads at run time (dpkg-shlibdeps cannot see it).
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS plplot-driver-cairo)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
  set(suite_plugin_items "")
  foreach(plugin ${suite_plugins})
    get_target_property(description ${plugin} SUITE_DESCRIPTION)
    string(APPEND suite_plugin_items " - ${plugin}: ${description}\n")
  endforeach()
  # The editions, as their CMake files list them (SUITE_PACKAGE_EDITIONS,
  # "<name>|<folder under the prefix>|<what each plug-in has there>").
  set(suite_edition_items "")
  foreach(edition ${suite_package_editions})
    string(REPLACE "|" ";" fields "${edition}")
    list(GET fields 0 name)
    list(GET fields 1 folder)
    list(GET fields 2 what)
    string(APPEND suite_edition_items " - ${name}, in ${suite_package_prefix}/${folder}: ${what}\n")
  endforeach()
  # The long description only: CPack puts CPACK_PACKAGE_DESCRIPTION_SUMMARY
  # first and starts every line with a space.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"${suite_count_word} stereo effect plug-ins for Linux hosts, each in every edition below:
${suite_plugin_items}.
The editions (the same engines and the same samples in each):
${suite_edition_items}.
Also plughost, a command-line host that shows a plug-in's parameters and
programs, renders audio files through any VST 2.x effect and draws plots.")
endif()

set(CPACK_PACKAGE_NAME ${SUITE_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "Fernwick Audio")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Fernwick Audio effect suite: ${suite_count_word_lower} effect plug-ins (${suite_edition_names})")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
