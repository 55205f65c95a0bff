wq5_bench(bench_meta_tree SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/meta_tree.cpp" DEPS platform_catalog_metatree)
