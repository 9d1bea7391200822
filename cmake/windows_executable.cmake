# What a Windows executable of this project needs beyond its sources: the system libraries behind
# the Windows platform layer, and the resource script with the version information and manifest.
set(PONTELO_WIN32_LIBS advapi32 ole32 shell32 uuid version wininet)

function(pontelo_windows_resources target)
  enable_language(RC)
  get_filename_component(root ${CMAKE_CURRENT_FUNCTION_LIST_DIR} DIRECTORY)
  set(resources ${root}/src/platform/windows)
  target_sources(${target} PRIVATE ${resources}/pontelo.rc)
  # The resource compiler finds the manifest and the generated version.h through these.
  target_include_directories(${target} PRIVATE ${resources} ${CMAKE_BINARY_DIR}/generated)
  set_source_files_properties(${resources}/pontelo.rc PROPERTIES
    OBJECT_DEPENDS "${resources}/pontelo.manifest;${CMAKE_BINARY_DIR}/generated/version.h")
endfunction()
