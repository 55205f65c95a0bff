wq5_fuzz(fuzz_meta_runtime_classes SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/meta_runtime_classes.cpp"
  DEPS plugin_meta platform_catalog_metatree)
