wq5_bench(bench_nx_assembly SOURCES "${CMAKE_CURRENT_LIST_DIR}/nx_assembly.cpp" DEPS plugin_geomcore_cdlklib platform_catalog_metatree)
