# The window on ordinary desktops: the user's font size and dark colour
# schemes under Qt's plain theme, and the same checks under Qt's KDE theme,
# which reads a dark scheme and a 13.5 pt font from the fixture's kdeglobals.
cm_add_test(NAME test_desktop SOURCES test_desktop.cpp LIBS cm_study GUI)
add_test(NAME test_desktop_kde COMMAND ${CM_TEST_LAUNCHER} $<TARGET_FILE:test_desktop>)
set_tests_properties(test_desktop_kde PROPERTIES LABELS gui RESOURCE_LOCK display TIMEOUT 600
  ENVIRONMENT "${CM_GUI_TEST_ENV};XDG_CURRENT_DESKTOP=KDE;KDE_SESSION_VERSION=5;XDG_CONFIG_HOME=${CMAKE_CURRENT_SOURCE_DIR}/support/kde-dark"
  ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORMTHEME=unset:;KDEHOME=unset:")

# Small and scaled screens: on the suite's display (nothing may change there)
# and on desktops of their own with a window manager and a top bar, as a
# 1366x768 laptop at 100 % and 150 % and a 1920x1080 screen at 150 % have them.
cm_add_test(NAME test_screen_fit SOURCES test_screen_fit.cpp LIBS cm_study GUI)
foreach(desktop "1366x768 32 1 100" "1366x768 32 1.5 150" "1920x1080 48 1.5 150")
  separate_arguments(desktop)
  list(GET desktop 0 size)
  list(GET desktop 1 bar)
  list(GET desktop 2 factor)
  list(GET desktop 3 percent)
  add_test(NAME test_screen_fit_${size}_${percent}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/support/on_desktop.sh ${size} ${bar}
                   ${CM_TEST_LAUNCHER} $<TARGET_FILE:test_screen_fit>)
  set_tests_properties(test_screen_fit_${size}_${percent} PROPERTIES LABELS gui TIMEOUT 600
    ENVIRONMENT "${CM_GUI_TEST_ENV};QT_SCALE_FACTOR=${factor}")
endforeach()

# A closed report's box on a desktop without a compositor: the scene shows
# its last picture again.
add_executable(test_closed_report test_closed_report.cpp support/keep_gl_driver.cpp)
target_link_libraries(test_closed_report PRIVATE cm_window Qt6::Test cm_warnings)
target_include_directories(test_closed_report PRIVATE ${CMAKE_SOURCE_DIR})
add_test(NAME test_closed_report
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/support/on_desktop.sh 1920x1080 0
                 ${CM_TEST_LAUNCHER} $<TARGET_FILE:test_closed_report>)
set_tests_properties(test_closed_report PROPERTIES LABELS gui TIMEOUT 600
  ENVIRONMENT "${CM_GUI_TEST_ENV}")
