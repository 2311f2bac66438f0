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
cm_add_test(NAME test_solution_check SOURCES test_solution_check.cpp LIBS cm_model)
cm_add_test(NAME test_extended SOURCES test_extended.cpp LIBS cm_model)
cm_add_test(NAME test_compat SOURCES test_compat.cpp LIBS cm_model)
cm_add_test(NAME test_utf8 SOURCES test_utf8.cpp LIBS cm_model Qt6::Core)
cm_add_test(NAME test_readouts SOURCES test_readouts.cpp LIBS cm_model)

# The model's tables without Qt, and a program that prints what the model
# computes for fixed inputs; both also built for WebAssembly, where the
# tables run under node and the two builds' outputs are compared line by line.
add_executable(model_tables wasm/model_tables.cpp)
target_link_libraries(model_tables PRIVATE cm_model cm_warnings)
target_include_directories(model_tables PRIVATE ${CMAKE_SOURCE_DIR})
add_test(NAME model_tables COMMAND model_tables)
add_executable(model_differential wasm/differential.cpp)
target_link_libraries(model_differential PRIVATE cm_model cm_warnings)
target_include_directories(model_differential PRIVATE ${CMAKE_SOURCE_DIR})
# The variant file's and the page's link's readers fuzzed: a million
# mutations of valid files and links, natively (also under the sanitizers)
# and for WebAssembly under node, as the page runs them.
add_executable(fuzz_variants wasm/fuzz_variants.cpp ${CMAKE_SOURCE_DIR}/web/src/variant_link.cpp)
target_link_libraries(fuzz_variants PRIVATE cm_model cm_warnings)
target_include_directories(fuzz_variants PRIVATE ${CMAKE_SOURCE_DIR})
add_test(NAME fuzz_variants COMMAND fuzz_variants 1000000)
set_tests_properties(fuzz_variants PROPERTIES TIMEOUT 600)
find_program(CM_EMXX em++)
find_program(CM_NODE node)
if(CM_EMXX AND CM_NODE)
  set(wasm_dir ${CMAKE_BINARY_DIR}/wasm)
  add_test(NAME wasm_build COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/wasm/build.sh ${CMAKE_SOURCE_DIR} ${wasm_dir})
  set_tests_properties(wasm_build PROPERTIES FIXTURES_SETUP wasm TIMEOUT 600)
  add_test(NAME wasm_model_tables COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/wasm/run_node.sh ${wasm_dir}/model_tables.js)
  set_tests_properties(wasm_model_tables PROPERTIES FIXTURES_REQUIRED wasm)
  add_test(NAME wasm_fuzz_variants COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/wasm/run_node.sh ${wasm_dir}/fuzz_variants.js 1000000)
  set_tests_properties(wasm_fuzz_variants PROPERTIES FIXTURES_REQUIRED wasm TIMEOUT 600)
  foreach(section reader labels clock variants extended text functions kinematics formulas)
    add_test(NAME wasm_differential_${section}
             COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/wasm/differential.sh $<TARGET_FILE:model_differential>
                     ${wasm_dir}/differential.js ${section} ${wasm_dir}/differential)
    set_tests_properties(wasm_differential_${section} PROPERTIES FIXTURES_REQUIRED wasm TIMEOUT 900)
  endforeach()
else()
  message(STATUS "em++ or node not found: the model's WebAssembly tests do not run")
endif()
