wq5_bench(bench_loader_table SOURCES "${CMAKE_CURRENT_LIST_DIR}/loader_table.cpp" DEPS engine_render)
