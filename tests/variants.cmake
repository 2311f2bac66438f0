# Variants and remembered state, through the real window.
cm_add_test(NAME test_variants SOURCES test_variants.cpp LIBS cm_test_support cm_study GUI)
cm_add_test(NAME test_settings SOURCES test_settings.cpp LIBS cm_test_support cm_study GUI)
# The program itself, started with a file and driven through the X server.
cm_add_test(NAME test_open_variant SOURCES test_open_variant.cpp LIBS Qt6::Core GUI
            ENV "CM_PROGRAM=$<TARGET_FILE:composite-motion>")
add_dependencies(test_open_variant composite-motion)
cm_add_test(NAME test_teaching SOURCES test_teaching.cpp LIBS cm_test_support cm_study GUI)
