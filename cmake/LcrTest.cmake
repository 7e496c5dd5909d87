# Every test runs through this launcher, with a home and XDG folders of its own.
set(LCR_OWN_HOME bash ${PROJECT_SOURCE_DIR}/tests/support/own-home.sh)

# add_lcr_test(NAME source... [GUI]): one Qt Test executable per suite, registered with ctest.
# Core suites link lcrcore and the test support library; GUI suites also link the window code
# and run on the offscreen platform.
function(add_lcr_test name)
  cmake_parse_arguments(ARG "GUI" "" "" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  # Tests reach any header under src/; the layering is checked where the libraries are built.
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE lcrcore lcrtestsupport Qt6::Test)
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE lcrgui)
  endif()
  add_test(NAME ${name} COMMAND ${LCR_OWN_HOME} $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LCR_TEST_TMP=${CMAKE_BINARY_DIR}/testtmp"
    TIMEOUT 300)
endfunction()
