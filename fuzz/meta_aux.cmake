wq5_fuzz(fuzz_meta_aux SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/meta_aux.cpp" DEPS plugin_meta platform_catalog_metatree)
