wq5_bench(bench_meta_3d SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/meta_3d.cpp" DEPS plugin_meta platform_catalog_metatree)
