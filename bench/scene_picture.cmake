# A 4096 x 3072 picture of the duck, rendered in tiles on the OpenGL back end.
wq5_bench(bench_scene_picture SOURCES "${CMAKE_CURRENT_LIST_DIR}/scene_picture.cpp" DEPS platform_d3d9_gl api_wrappers)
