# The include graph follows the arrows of the folders, headers included: a
# header that no source of its own folder includes is not caught by the build.
add_test(NAME include_arrows
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/check_includes.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(include_arrows PROPERTIES TIMEOUT 60)
