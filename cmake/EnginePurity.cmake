# The engine must build without Qt: fail the build as soon as an engine file includes a Qt header.
add_custom_target(vantor_engine_purity ALL
  COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR}/engine -P ${CMAKE_SOURCE_DIR}/cmake/CheckNoQt.cmake
  COMMENT "Checking that the engine includes no Qt header"
  VERBATIM)

# vantor_add_engine_library(name SOURCES ...): one library per engine folder, checked for purity.
function(vantor_add_engine_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  add_library(${name} ${VANTOR_ENGINE_LIBRARY_TYPE} ${ARG_SOURCES})
  set_property(GLOBAL APPEND PROPERTY VANTOR_ENGINE_LIBRARIES ${name})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/engine)
  add_dependencies(${name} vantor_engine_purity)
  target_compile_options(${name} PRIVATE ${VANTOR_FUZZ_COVERAGE})
  if(VANTOR_UNITY_BUILD)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VANTOR_UNITY_BATCH_SIZE})
  endif()
endfunction()
