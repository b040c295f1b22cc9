# The Windows programs' resources: the icon (drawn by `lumiscape-tool icon`), the application
# manifest and the version information, compiled by mingw-w64's windres into each program.
#
# The icon is made at build time by a lumiscape-tool that runs on the build machine: the Linux
# build's when cross-compiling (scripts/build-windows builds it first), LUMI_HOST_TOOL to name
# another.
set(LUMI_HOST_TOOL "${CMAKE_SOURCE_DIR}/build/lumiscape-tool" CACHE FILEPATH
    "A lumiscape-tool the build machine runs: it draws the icon and packs the demo scene")
if(NOT EXISTS "${LUMI_HOST_TOOL}")
  message(FATAL_ERROR "The Windows build needs a lumiscape-tool for the build machine at ${LUMI_HOST_TOOL}: "
                      "build the Linux tree first (cmake --build build --target lumiscape-tool) or set LUMI_HOST_TOOL")
endif()

set(LUMI_PROGRAM_ICON ${CMAKE_BINARY_DIR}/resources/lumiscape.ico)
add_custom_command(
  OUTPUT ${LUMI_PROGRAM_ICON}
  COMMAND "${LUMI_HOST_TOOL}" icon ${LUMI_PROGRAM_ICON}
  DEPENDS "${LUMI_HOST_TOOL}"
  COMMENT "Drawing the programs' icon"
  VERBATIM)
add_custom_target(lumi_program_icon DEPENDS ${LUMI_PROGRAM_ICON})

set(LUMI_RESOURCE_TEMPLATES ${CMAKE_SOURCE_DIR}/src/app/win32)

# lumi_windows_resources(TARGET NAME DESCRIPTION): binds the icon, a manifest and version
# information naming NAME.exe and DESCRIPTION into the program TARGET.
function(lumi_windows_resources target name description)
  set(LUMI_RES_NAME ${name})
  set(LUMI_RES_FILENAME ${name}.exe)
  set(LUMI_RES_DESCRIPTION "${description}")
  set(LUMI_RES_VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
  set(LUMI_RES_VERSION_COMMAS ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0)
  set(LUMI_RES_ICON ${LUMI_PROGRAM_ICON})
  set(dir ${CMAKE_BINARY_DIR}/resources/${name})
  set(LUMI_RES_MANIFEST ${dir}/${name}.manifest)
  configure_file(${LUMI_RESOURCE_TEMPLATES}/Program.manifest.in ${LUMI_RES_MANIFEST} @ONLY)
  configure_file(${LUMI_RESOURCE_TEMPLATES}/Program.rc.in ${dir}/${name}.rc @ONLY)
  target_sources(${target} PRIVATE ${dir}/${name}.rc)
  # windres reads the icon and the manifest without telling the build: they are named here.
  set_source_files_properties(${dir}/${name}.rc TARGET_DIRECTORY ${target} PROPERTIES
                              OBJECT_DEPENDS "${LUMI_PROGRAM_ICON};${LUMI_RES_MANIFEST}")
  add_dependencies(${target} lumi_program_icon)
endfunction()
