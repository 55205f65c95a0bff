wq5_bench(bench_nx_part_building SOURCES "${CMAKE_CURRENT_LIST_DIR}/nx_part_building.cpp" DEPS plugin_geomcore_cdlklib platform_catalog_metatree)
