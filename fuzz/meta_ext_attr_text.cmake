wq5_fuzz(fuzz_meta_ext_attr_text SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/meta_ext_attr_text.cpp"
  DEPS plugin_meta platform_catalog_metatree)
