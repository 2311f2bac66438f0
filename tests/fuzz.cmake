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
