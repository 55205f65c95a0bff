wq5_fuzz(fuzz_p3d_decoder SOURCES "${CMAKE_CURRENT_LIST_DIR}/p3d_decoder.cpp" DEPS formats_p3d_codec engine_render)
