# Kinematics, traces and the CSV export: plain C++, no window needed.
cm_add_test(NAME test_kinematics SOURCES test_kinematics.cpp LIBS cm_model)
cm_add_test(NAME test_trace SOURCES test_trace.cpp LIBS cm_model)
cm_add_test(NAME test_csv_export SOURCES test_csv_export.cpp LIBS cm_test_support cm_model)
cm_add_test(NAME test_kinematics_recorder SOURCES test_kinematics_recorder.cpp LIBS cm_model)
