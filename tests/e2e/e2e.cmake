# End-to-end runs of the real program with the real content.
file(GLOB E2E_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/*.cpp)
add_executable(e2e_tests ${E2E_SOURCES})
target_link_libraries(e2e_tests PRIVATE GTest::gtest GTest::gtest_main nlohmann_json::nlohmann_json)
target_compile_definitions(e2e_tests PRIVATE ORERUSH_BINARY="$<TARGET_FILE:orerush>"
                                            ORERUSH_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_dependencies(e2e_tests orerush)
gtest_discover_tests(e2e_tests DISCOVERY_TIMEOUT 60)
