wq5_fuzz(fuzz_feature_patterns SOURCES "${CMAKE_CURRENT_LIST_DIR}/feature_patterns.cpp"
  DEPS libs_geomcore_build3d libs_geomcore libs_proxy_bindings libs_meta platform_catalog_metatree platform_nxopen)
