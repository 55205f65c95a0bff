wq5_fuzz(fuzz_meta_3d_objects SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/meta_3d_objects.cpp"
  DEPS plugin_meta platform_catalog_metatree)
