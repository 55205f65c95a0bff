wq5_bench(bench_meta_assembly SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/meta_assembly.cpp" DEPS plugin_meta platform_catalog_metatree)
