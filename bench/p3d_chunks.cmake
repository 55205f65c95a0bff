wq5_bench(bench_p3d_chunks SOURCES "${CMAKE_CURRENT_LIST_DIR}/p3d_chunks.cpp" DEPS formats_p3d)
