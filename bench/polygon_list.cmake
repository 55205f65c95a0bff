wq5_bench(bench_polygon_list SOURCES "${CMAKE_CURRENT_LIST_DIR}/polygon_list.cpp" DEPS api_wrappers engine_render)
