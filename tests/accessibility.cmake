# The analysis window read through AT-SPI as a screen reader reads it. The
# private session bus of dbus-run-session starts the accessibility bus and its
# registry (at-spi2-core) on demand. Debian's own python3, where
# python3-pyatspi lives.
add_test(NAME accessibility_atspi
         COMMAND ${CM_TEST_LAUNCHER} dbus-run-session -- /usr/bin/python3
                 ${CMAKE_CURRENT_SOURCE_DIR}/check_accessibility.py $<TARGET_FILE:composite-motion>)
set_tests_properties(accessibility_atspi PROPERTIES LABELS gui RESOURCE_LOCK display TIMEOUT 300
                     ENVIRONMENT "${CM_GUI_TEST_ENV}")
# The test runs the program itself: in sanitizer builds it needs what every
# window test links, or Mesa's unloaded driver shows up as leaks at exit.
if(CM_SANITIZE)
  target_sources(composite-motion PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/keep_gl_driver.cpp)
endif()
# In process: each cell of the table against what is painted.
cm_add_test(NAME test_accessibility SOURCES test_accessibility.cpp LIBS cm_study GUI)
