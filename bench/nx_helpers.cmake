wq5_bench(bench_nx_helpers SOURCES "${CMAKE_CURRENT_LIST_DIR}/nx_helpers.cpp" DEPS plugin_geomcore_cdlklib)
