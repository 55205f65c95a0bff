wq5_fuzz(fuzz_feature_groups SOURCES "${CMAKE_CURRENT_LIST_DIR}/feature_groups.cpp"
  DEPS plugin_geomcore_build3d plugin_geomcore plugin_meta platform_catalog_metatree platform_nxopen)
