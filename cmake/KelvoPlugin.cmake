# kelvo_add_plugin(<deliverable> SOURCES ... [FAMILIES family ...]
#                  [BANNER 1006|1007|1008|NONE] [SONAME name] [OUTPUT_DIRECTORY dir])
#
# Builds build/Kelvo-Plugins/<deliverable>.kvx: module name Tarq_Plugins.kvx,
# only the plug-in exports visible, the banner BMP in section .kvx_banner and
# the 112-byte trailer (declared in the source) appended as the very last step.
# Nothing may strip or objcopy the file afterwards: that would drop the trailer.
set(KELVO_PLUGIN_EXPORTS_MAP "${CMAKE_CURRENT_LIST_DIR}/kvx_exports.map")

function(kelvo_add_plugin name)
  cmake_parse_arguments(P "" "BANNER;SONAME;OUTPUT_DIRECTORY" "SOURCES;FAMILIES" ${ARGN})
  if(NOT P_BANNER)
    set(P_BANNER 1007)
  endif()
  if(NOT P_SONAME)
    set(P_SONAME "Tarq_Plugins.kvx")
  endif()
  if(NOT P_OUTPUT_DIRECTORY)
    set(P_OUTPUT_DIRECTORY "${KELVO_PLUGIN_OUTPUT_DIR}")
  endif()

  add_library(${name} MODULE ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_FAMILIES} kelvo_plugin_runtime)
  if(NOT P_BANNER STREQUAL "NONE")
    target_link_libraries(${name} PRIVATE kelvo_banner_${P_BANNER})
  endif()
  set_target_properties(${name} PROPERTIES
    PREFIX "" SUFFIX ".kvx" OUTPUT_NAME "${name}"
    LIBRARY_OUTPUT_DIRECTORY "${P_OUTPUT_DIRECTORY}"
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS "${KELVO_PLUGIN_EXPORTS_MAP}")
  target_link_options(${name} PRIVATE
    "LINKER:-soname,${P_SONAME}"
    "LINKER:--version-script=${KELVO_PLUGIN_EXPORTS_MAP}"
    "LINKER:-Bsymbolic")
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND kvx-trailer "$<TARGET_FILE:${name}>"
    COMMENT "Appending the plug-in trailer to ${name}.kvx"
    VERBATIM)
  add_dependencies(${name} kvx-trailer)
  if(P_OUTPUT_DIRECTORY STREQUAL KELVO_PLUGIN_OUTPUT_DIR)
    set_property(GLOBAL APPEND PROPERTY KELVO_PLUGINS ${name})
  endif()
endfunction()

# kelvo_add_plugin_family(<family> SOURCES ...)
#
# The code several deliverables of one format family share (a "*-shared"
# folder): a static library each member links with FAMILIES <family>; its
# folder is on the members' include path.
function(kelvo_add_plugin_family name)
  cmake_parse_arguments(F "" "" "SOURCES" ${ARGN})
  add_library(${name} STATIC ${F_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC kelvo_plugin_runtime)
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()
