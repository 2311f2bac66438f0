# The include graph follows the build's own layers file (written by the
# library calls in the top CMakeLists.txt), headers included: a header that no
# source of its own folder includes is not caught by the build.
add_test(NAME include_arrows
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/check_includes.sh ${CMAKE_SOURCE_DIR}
                 ${CM_LAYER_GRAPH})
set_tests_properties(include_arrows PROPERTIES TIMEOUT 60)
