# The window on Qt's native Wayland platform under a real weston, started and
# stopped by the script around the test: headless, with the pixman renderer
# and a runtime folder of its own, so it needs no display and takes none.
add_executable(test_wayland test_wayland.cpp support/keep_gl_driver.cpp)
target_link_libraries(test_wayland PRIVATE cm_test_support cm_window Qt6::Test cm_warnings)
target_include_directories(test_wayland PRIVATE ${CMAKE_SOURCE_DIR})
add_test(NAME test_wayland
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/support/run_under_weston.sh --
                 ${CM_TEST_LAUNCHER} $<TARGET_FILE:test_wayland>)
set_tests_properties(test_wayland PROPERTIES LABELS "gui;wayland" ENVIRONMENT "${CM_TEST_ENV}"
                     TIMEOUT 600)
