wq5_bench(bench_p3d_codec SOURCES "${CMAKE_CURRENT_LIST_DIR}/p3d_codec.cpp" DEPS formats_p3d_codec engine_render)
