wq5_fuzz(fuzz_meta_parametric SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/meta_parametric.cpp"
  DEPS plugin_meta platform_catalog_metatree)
