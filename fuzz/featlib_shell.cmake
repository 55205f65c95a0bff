wq5_fuzz(fuzz_featlib_shell SOURCES "${CMAKE_CURRENT_LIST_DIR}/featlib_shell.cpp"
  DEPS plugin_geomcore_featureLib platform_catalog_metatree)
