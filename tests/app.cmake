cm_add_test(NAME test_window SOURCES test_window.cpp LIBS cm_test_support cm_window GUI)
cm_add_test(NAME test_masked_edit SOURCES test_masked_edit.cpp LIBS cm_test_support cm_window GUI)
cm_add_test(NAME test_error_report SOURCES test_error_report.cpp LIBS cm_window GUI)
cm_add_test(NAME test_form_frame SOURCES test_form_frame.cpp LIBS cm_test_support cm_window GUI)
# The same checks under a device pixel ratio of 2.
add_test(NAME test_form_frame_hidpi COMMAND ${CM_TEST_LAUNCHER} $<TARGET_FILE:test_form_frame>)
set_tests_properties(test_form_frame_hidpi PROPERTIES LABELS gui RESOURCE_LOCK display TIMEOUT 600
  ENVIRONMENT "${CM_GUI_TEST_ENV};QT_SCALE_FACTOR=2")
cm_add_test(NAME test_pixels SOURCES test_pixels.cpp LIBS cm_test_support cm_window GUI)
add_test(NAME test_pixels_hidpi COMMAND ${CM_TEST_LAUNCHER} $<TARGET_FILE:test_pixels>)
set_tests_properties(test_pixels_hidpi PROPERTIES LABELS gui RESOURCE_LOCK display TIMEOUT 600
  ENVIRONMENT "${CM_GUI_TEST_ENV};QT_SCALE_FACTOR=2")
cm_add_test(NAME test_frame_pacing SOURCES test_frame_pacing.cpp LIBS cm_test_support cm_window GUI)
cm_add_test(NAME test_run_controls SOURCES test_run_controls.cpp LIBS cm_test_support cm_window GUI)
cm_add_test(NAME test_study_tools SOURCES test_study_tools.cpp LIBS cm_test_support cm_study GUI)
cm_add_test(NAME test_view_frames SOURCES test_view_frames.cpp LIBS cm_test_support cm_study GUI)
cm_add_test(NAME test_instant SOURCES test_instant.cpp LIBS cm_test_support cm_study GUI)
# Start-up under a comma locale and under a point locale.
cm_add_test(NAME test_locale_comma SOURCES test_locale.cpp LIBS cm_window GUI
            ENV "LANG=ru_RU.UTF-8;LC_ALL=ru_RU.UTF-8")
add_test(NAME test_locale_point COMMAND ${CM_TEST_LAUNCHER} $<TARGET_FILE:test_locale_comma>)
set_tests_properties(test_locale_point PROPERTIES LABELS gui RESOURCE_LOCK display TIMEOUT 600
  ENVIRONMENT "${CM_GUI_TEST_ENV};LANG=C;LC_ALL=C")
cm_add_test(NAME test_time_plot SOURCES test_time_plot.cpp LIBS cm_study GUI)
cm_add_test(NAME test_ticker_label SOURCES test_ticker_label.cpp LIBS cm_window GUI)
add_test(NAME test_ticker_label_hidpi COMMAND ${CM_TEST_LAUNCHER} $<TARGET_FILE:test_ticker_label>)
set_tests_properties(test_ticker_label_hidpi PROPERTIES LABELS gui RESOURCE_LOCK display TIMEOUT 600
  ENVIRONMENT "${CM_GUI_TEST_ENV};QT_SCALE_FACTOR=2")
# The program's start-up under English, Russian, C and mixed language settings.
cm_add_test(NAME test_languages SOURCES test_languages.cpp LIBS cm_app GUI)
# The start-up as a user starts the program: the window, its icon, and nothing
# of the start-up's side work left once it draws.
cm_add_test(NAME test_start_up SOURCES test_start_up.cpp ${CMAKE_SOURCE_DIR}/packaging/icons.qrc
            LIBS cm_app GUI)
# Every Russian text of the interface is marked for translation and translated.
add_test(NAME translations_complete
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/check_translations.sh ${CMAKE_SOURCE_DIR}
                 $<TARGET_FILE:Qt6::lupdate>)
set_tests_properties(translations_complete PROPERTIES TIMEOUT 120)
# The real executable's command line, run with no display in its environment.
cm_add_test(NAME test_command_line SOURCES test_command_line.cpp LIBS Qt6::Core)
target_compile_definitions(test_command_line PRIVATE
  CM_PROGRAM="$<TARGET_FILE:composite-motion>" CM_VERSION="${PROJECT_VERSION}")
add_dependencies(test_command_line composite-motion)
cm_add_test(NAME test_field_failures SOURCES test_field_failures.cpp LIBS cm_test_support cm_window GUI)
