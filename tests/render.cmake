# The scene, the frame and the orbit control, on the recording GlApi.
cm_add_test(NAME test_scene SOURCES test_scene.cpp LIBS cm_test_support cm_render)
cm_add_test(NAME test_frame SOURCES test_frame.cpp LIBS cm_test_support cm_render cm_input)
cm_add_test(NAME test_orbit SOURCES test_orbit.cpp LIBS cm_input)
