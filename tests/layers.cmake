# The include graph follows the build's own layers file (written by the
# library calls in the top CMakeLists.txt), headers included: a header that no
# source of its own folder includes is not caught by the build.
add_test(NAME include_arrows
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/check_includes.sh ${CMAKE_SOURCE_DIR}
                 ${CM_LAYER_GRAPH})
set_tests_properties(include_arrows PROPERTIES TIMEOUT 60)
# The check itself, on small trees with one include each.
add_test(NAME include_check_cases
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/check_includes_cases.sh
                 ${CMAKE_CURRENT_SOURCE_DIR}/check_includes.sh)
set_tests_properties(include_check_cases PROPERTIES TIMEOUT 60)
# The library function on small projects of its own: what each library sees,
# and the graph it writes.
add_test(NAME layer_graph
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/check_layer_graph.sh ${CMAKE_SOURCE_DIR}
                 ${CMAKE_COMMAND} ${CMAKE_CXX_COMPILER})
set_tests_properties(layer_graph PROPERTIES TIMEOUT 120)
