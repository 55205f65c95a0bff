# Baking a 256 x 256 light buffer with one soft light and ambient occlusion on the OpenGL back end.
wq5_bench(bench_light_buffer SOURCES "${CMAKE_CURRENT_LIST_DIR}/light_buffer.cpp" DEPS platform_d3d9_gl engine_render)
