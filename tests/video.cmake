# Recording a video. The test binary does not sit beside the encoder module,
# so it is told where the module is; it reads the files back with FFmpeg.
cm_add_test(NAME test_video SOURCES test_video.cpp LIBS cm_test_support cm_study PkgConfig::FFMPEG GUI
            ENV "CM_VIDEO_MODULE=$<TARGET_FILE:cm_video>" "CM_PROGRAM=$<TARGET_FILE:composite-motion>")
