wq5_bench(bench_nx_attributes_stl SOURCES "${CMAKE_CURRENT_LIST_DIR}/nx_attributes_stl.cpp" DEPS plugin_geomcore_cdlklib)
