# The model and the text readers: plain C++, no window needed.
cm_add_test(NAME test_number_parser SOURCES test_number_parser.cpp LIBS cm_model)
cm_add_test(NAME test_masked_cells SOURCES test_masked_cells.cpp LIBS cm_model)
cm_add_test(NAME test_label_format SOURCES test_label_format.cpp LIBS cm_model)
cm_add_test(NAME test_simulation SOURCES test_simulation.cpp LIBS cm_model)
cm_add_test(NAME test_clock_ticks SOURCES test_clock_ticks.cpp LIBS cm_model)
cm_add_test(NAME test_parameters SOURCES test_parameters.cpp LIBS cm_model)
cm_add_test(NAME test_app_title SOURCES test_app_title.cpp LIBS cm_window)
cm_add_test(NAME test_fp_environment SOURCES test_fp_environment.cpp LIBS cm_app)
# The program's core: plain C++, driven here as a face would drive it.
cm_add_test(NAME test_program_core SOURCES test_program_core.cpp LIBS cm_core)
