wq5_bench(bench_meta_recognise SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/meta_recognise.cpp" DEPS plugin_meta platform_catalog_metatree)
