# lumi_add_test(NAME <target> LABEL <unit|window|audio|slow> SOURCES ... LIBS ...)
# One GoogleTest binary per call; every case becomes a CTest test carrying the label.
function(lumi_add_test)
  cmake_parse_arguments(T "" "NAME;LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} lumi_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  if(CMAKE_CROSSCOMPILING)
    # One CTest test per binary, run through the emulator (Wine): listing the cases at build time
    # would start every binary once more.
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES LABELS ${T_LABEL})
  else()
    gtest_discover_tests(${T_NAME}
      PROPERTIES LABELS ${T_LABEL}
      DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
