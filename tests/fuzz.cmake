# The fuzz targets' checks replayed over their seed corpus (tests/fuzz/corpus),
# built with the ordinary compiler and the model library; scripts/fuzz.sh runs
# the same checks under libFuzzer.
foreach(t parse_number masked_cells)
  add_executable(fuzz_replay_${t} fuzz/fuzz_${t}.cpp fuzz/replay_corpus.cpp)
  target_link_libraries(fuzz_replay_${t} PRIVATE cm_model cm_warnings)
  set_target_properties(fuzz_replay_${t} PROPERTIES AUTOMOC OFF)
  add_test(NAME fuzz_replay_${t}
           COMMAND fuzz_replay_${t} ${CMAKE_CURRENT_LIST_DIR}/fuzz/corpus/${t})
  set_tests_properties(fuzz_replay_${t} PROPERTIES TIMEOUT 600)
endforeach()
# The variant reader's checks: its source (with the safe save it calls) and Qt
# Core, as in the fuzz build.
add_executable(fuzz_replay_variant_file fuzz/fuzz_variant_file.cpp fuzz/replay_corpus.cpp
               ${CMAKE_SOURCE_DIR}/study/variant_file.cpp ${CMAKE_SOURCE_DIR}/study/save_file.cpp)
target_include_directories(fuzz_replay_variant_file PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(fuzz_replay_variant_file PRIVATE cm_model Qt6::Core cm_warnings)
set_target_properties(fuzz_replay_variant_file PROPERTIES AUTOMOC OFF)
add_test(NAME fuzz_replay_variant_file
         COMMAND fuzz_replay_variant_file ${CMAKE_CURRENT_LIST_DIR}/fuzz/corpus/variant_file)
set_tests_properties(fuzz_replay_variant_file PROPERTIES TIMEOUT 600)
