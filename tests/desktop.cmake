# The window on ordinary desktops: the user's font size and dark colour
# schemes under Qt's plain theme, and the same checks under Qt's KDE theme,
# which reads a dark scheme and a 13.5 pt font from the fixture's kdeglobals.
cm_add_test(NAME test_desktop SOURCES test_desktop.cpp LIBS cm_study GUI)
add_test(NAME test_desktop_kde COMMAND ${CM_TEST_LAUNCHER} $<TARGET_FILE:test_desktop>)
set_tests_properties(test_desktop_kde PROPERTIES LABELS gui RESOURCE_LOCK display TIMEOUT 600
  ENVIRONMENT "${CM_GUI_TEST_ENV};XDG_CURRENT_DESKTOP=KDE;KDE_SESSION_VERSION=5;XDG_CONFIG_HOME=${CMAKE_CURRENT_SOURCE_DIR}/support/kde-dark"
  ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORMTHEME=unset:;KDEHOME=unset:")
