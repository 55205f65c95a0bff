wq5_fuzz(fuzz_feature_groups SOURCES "${CMAKE_CURRENT_LIST_DIR}/feature_groups.cpp"
  DEPS libs_geomcore_build3d libs_geomcore libs_meta platform_catalog_metatree platform_nxopen)
