wq5_bench(bench_d3dx_mesh SOURCES "${CMAKE_CURRENT_LIST_DIR}/d3dx_mesh.cpp" DEPS platform_d3dx9)
