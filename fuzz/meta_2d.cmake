wq5_fuzz(fuzz_meta_2d SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/meta_2d.cpp" DEPS plugin_meta platform_catalog_metatree)
