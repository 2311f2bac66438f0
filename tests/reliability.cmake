# Reliability through the real window and its OpenGL surface: seeded random
# use (CM_RANDOM_SEED, CM_RANDOM_ACTIONS), error storms, and values that are
# not numbers or lie beyond any range.
cm_add_test(NAME test_random_use SOURCES test_random_use.cpp LIBS cm_test_support cm_window GUI)
cm_add_test(NAME test_resilience SOURCES test_resilience.cpp LIBS cm_test_support cm_app GUI)
# The heap keeps the pages of a frame from one frame to the next. Not in the
# sanitizer build, whose allocator is not the C library's.
if(NOT CM_SANITIZE)
  cm_add_test(NAME test_page_churn SOURCES test_page_churn.cpp LIBS cm_app GUI)
endif()
