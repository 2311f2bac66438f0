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
# The variant reader's checks, against Qt Core's JSON reader.
add_executable(fuzz_replay_variant_file fuzz/fuzz_variant_file.cpp fuzz/replay_corpus.cpp)
target_link_libraries(fuzz_replay_variant_file PRIVATE cm_model Qt6::Core cm_warnings)
set_target_properties(fuzz_replay_variant_file PROPERTIES AUTOMOC OFF)
add_test(NAME fuzz_replay_variant_file
         COMMAND fuzz_replay_variant_file ${CMAKE_CURRENT_LIST_DIR}/fuzz/corpus/variant_file)
set_tests_properties(fuzz_replay_variant_file PROPERTIES TIMEOUT 600)
