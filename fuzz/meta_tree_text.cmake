wq5_fuzz(fuzz_meta_tree_text SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/meta_tree_text.cpp" DEPS platform_catalog_metatree)
