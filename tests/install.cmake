# The install tree and the .deb, checked from the finished build. Installs
# into a scratch prefix and packs into a scratch folder; of the build, only
# CMake's install manifest is written.
add_test(NAME install_tree
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/check_install.sh
                 ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
set_tests_properties(install_tree PROPERTIES LABELS install TIMEOUT 300)
