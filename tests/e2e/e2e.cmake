# End-to-end runs of the real program with the real content.
add_executable(e2e_tests ${CMAKE_SOURCE_DIR}/tests/e2e/program_test.cpp)
# The store, to lay out save folders as a run or a damaged disk would leave them.
target_link_libraries(e2e_tests PRIVATE GTest::gtest GTest::gtest_main nlohmann_json::nlohmann_json orerush_engine)
target_compile_definitions(e2e_tests PRIVATE ORERUSH_BINARY="$<TARGET_FILE:orerush>"
                                            ORERUSH_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_dependencies(e2e_tests orerush)
gtest_discover_tests(e2e_tests DISCOVERY_TIMEOUT 60)

# The window program under a virtual display of each test process's own (see
# tests/window/window_tests.cmake), so the cases may run in parallel.
if(ORERUSH_WINDOW AND APP_WINDOW_SOURCES AND TARGET own_display)
  add_executable(screenshot_tests ${CMAKE_SOURCE_DIR}/tests/e2e/screenshot_test.cpp)
  target_link_libraries(screenshot_tests PRIVATE GTest::gtest GTest::gtest_main PkgConfig::PNG)
  target_compile_definitions(screenshot_tests PRIVATE ORERUSH_BINARY="$<TARGET_FILE:orerush>"
                                                     ORERUSH_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_dependencies(screenshot_tests orerush own_display)
  # GL drivers and SDL keep allocations in system libraries past exit: no leak checks here.
  set_property(TARGET screenshot_tests PROPERTY CROSSCOMPILING_EMULATOR
    ${OWN_DISPLAY}
    env LIBGL_ALWAYS_SOFTWARE=1 LSAN_OPTIONS=detect_leaks=0 ASAN_OPTIONS=detect_leaks=0:abort_on_error=1)
  gtest_discover_tests(screenshot_tests DISCOVERY_TIMEOUT 60)
endif()
