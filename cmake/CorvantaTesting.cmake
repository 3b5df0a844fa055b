# corvanta_add_test(<name> SOURCES <files...> LIBS <targets...> [GUI] [SERIAL] [SCREENS <file.json>])
# Builds one GoogleTest executable and registers each of its tests with CTest.
# GUI tests get the offscreen Qt platform and a private runtime folder. Its screens are the
# offscreen plugin's configuration file SCREENS, by default one desktop-sized screen, so that
# forms open at their design size as on the screens they are made for (the plugin's own
# default is 800x800). SERIAL tests run while no other test does (they disturb what all share).
function(corvanta_add_test name)
  cmake_parse_arguments(T "GUI;SERIAL" "SCREENS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} corvanta_test_support GTest::gtest GTest::gmock)
  if(T_GUI)
    target_link_libraries(${name} PRIVATE corvanta_test_gui_main)
  else()
    target_link_libraries(${name} PRIVATE corvanta_test_main)
  endif()
  if(NOT T_SCREENS)
    set(T_SCREENS ${PROJECT_SOURCE_DIR}/tests/support/offscreen-desktop.json)
  endif()
  set(serial FALSE)
  if(T_SERIAL)
    set(serial TRUE)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${T_SCREENS}" RUN_SERIAL ${serial})
endfunction()
