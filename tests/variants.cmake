# Variants and remembered state, through the real window.
cm_add_test(NAME test_variants SOURCES test_variants.cpp LIBS cm_study GUI)
