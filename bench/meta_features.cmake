wq5_bench(bench_meta_features SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/meta_features.cpp" DEPS plugin_meta platform_catalog_metatree)
