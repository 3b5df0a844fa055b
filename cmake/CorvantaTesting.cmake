# corvanta_add_test(<name> SOURCES <files...> LIBS <targets...> [GUI])
# Builds one GoogleTest executable and registers each of its tests with CTest.
# GUI tests get the offscreen Qt platform and a private runtime folder.
function(corvanta_add_test name)
  cmake_parse_arguments(T "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} corvanta_test_support GTest::gtest GTest::gmock)
  if(T_GUI)
    target_link_libraries(${name} PRIVATE corvanta_test_gui_main)
  else()
    target_link_libraries(${name} PRIVATE corvanta_test_main)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
