cm_add_test(NAME test_window SOURCES test_window.cpp LIBS cm_app GUI)
cm_add_test(NAME test_error_report SOURCES test_error_report.cpp LIBS cm_app GUI)
