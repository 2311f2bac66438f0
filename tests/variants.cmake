# Variants and remembered state, through the real window.
cm_add_test(NAME test_variants SOURCES test_variants.cpp LIBS cm_study GUI)
cm_add_test(NAME test_settings SOURCES test_settings.cpp LIBS cm_study GUI)
