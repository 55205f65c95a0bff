# Building an impostor atlas (40 views of 128 x 128) on the OpenGL back end.
wq5_bench(bench_impostor_atlas SOURCES "${CMAKE_CURRENT_LIST_DIR}/impostor_atlas.cpp" DEPS platform_d3d9_gl engine_render)
