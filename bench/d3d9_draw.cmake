wq5_bench(bench_d3d9_draw SOURCES "${CMAKE_CURRENT_LIST_DIR}/d3d9_draw.cpp" DEPS platform_d3d9_gl)
