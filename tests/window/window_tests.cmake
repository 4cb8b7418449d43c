# Registers window_tests with CTest so that every case (and the test listing) runs under a
# virtual X display. Included from the top-level CMakeLists in place of a plain
# gtest_discover_tests(window_tests ...). Serial: parallel `xvfb-run -a` can race for a
# display number. Leak checking is off for this binary only: the GL driver and SDL's D-Bus
# connection keep allocations past exit in system libraries (reported from unloaded
# modules, so they cannot be suppressed by name); memory errors are still caught.
# The environment goes through `env` in the emulator: a list-valued ENVIRONMENT property does
# not survive gtest_discover_tests.
set_property(TARGET window_tests PROPERTY CROSSCOMPILING_EMULATOR
  env LIBGL_ALWAYS_SOFTWARE=1 LSAN_OPTIONS=detect_leaks=0 ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
  xvfb-run -a -s "-screen 0 1280x1024x24")
gtest_discover_tests(window_tests DISCOVERY_TIMEOUT 60 PROPERTIES RUN_SERIAL TRUE)
