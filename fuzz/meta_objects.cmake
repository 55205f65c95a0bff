wq5_fuzz(fuzz_meta_objects SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/meta_objects.cpp"
  DEPS plugin_TviaMetaApi_metaread platform_catalog_metatree)
