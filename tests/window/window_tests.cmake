# Registers window_tests with CTest so that every case (and the test listing) runs under a
# virtual X display of its own: `own_display` starts an Xvfb per test process, hands its
# display to the command and stops it afterwards, so the cases can run in parallel.
# Leak checking is off for this binary only: the GL driver and SDL's D-Bus connection keep
# allocations past exit in system libraries (reported from unloaded modules, so they cannot
# be suppressed by name); memory errors are still caught.
# The environment goes through `env` in the emulator: a list-valued ENVIRONMENT property does
# not survive gtest_discover_tests.

# The display runner is a program of its own, not a test source.
get_target_property(_window_test_sources window_tests SOURCES)
list(FILTER _window_test_sources EXCLUDE REGEX "/own_display\\.cpp$")
set_property(TARGET window_tests PROPERTY SOURCES ${_window_test_sources})
add_executable(own_display ${CMAKE_SOURCE_DIR}/tests/window/own_display.cpp)
# A fixed path: the emulator property is read without generator expressions.
set_target_properties(own_display PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
set(OWN_DISPLAY ${CMAKE_BINARY_DIR}/own_display)

set_property(TARGET window_tests PROPERTY CROSSCOMPILING_EMULATOR
  ${OWN_DISPLAY}
  env LIBGL_ALWAYS_SOFTWARE=1 LSAN_OPTIONS=detect_leaks=0 ASAN_OPTIONS=detect_leaks=0:abort_on_error=1)
add_dependencies(window_tests own_display)
target_compile_definitions(window_tests PRIVATE OWN_DISPLAY_BINARY="${OWN_DISPLAY}")
gtest_discover_tests(window_tests DISCOVERY_TIMEOUT 60)
