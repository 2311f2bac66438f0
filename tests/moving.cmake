# The moving point: its formula reader and its kinematics, plain C++.
cm_add_test(NAME test_formula SOURCES test_formula.cpp LIBS cm_model)
cm_add_test(NAME test_moving_point SOURCES test_moving_point.cpp LIBS cm_model)
# The formula reader's fuzz checks replayed over their seed corpus, as the
# other readers' are (fuzz.cmake).
add_executable(fuzz_replay_formula fuzz/fuzz_formula.cpp fuzz/replay_corpus.cpp)
target_link_libraries(fuzz_replay_formula PRIVATE cm_model cm_warnings)
set_target_properties(fuzz_replay_formula PROPERTIES AUTOMOC OFF)
add_test(NAME fuzz_replay_formula
         COMMAND fuzz_replay_formula ${CMAKE_CURRENT_LIST_DIR}/fuzz/corpus/formula)
set_tests_properties(fuzz_replay_formula PROPERTIES TIMEOUT 600)
# The option in the real window: the panel, the marker, the readouts, the reports.
cm_add_test(NAME test_moving_point_window SOURCES test_moving_point_window.cpp
            LIBS cm_test_support cm_study GUI)
