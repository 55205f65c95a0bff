wq5_bench(bench_meta_part_passes SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/meta_part_passes.cpp" DEPS plugin_meta platform_catalog_metatree)
