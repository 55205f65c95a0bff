wq5_fuzz(fuzz_foreign_feature SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/foreign_feature.cpp"
  DEPS plugin_geomcore_build3d plugin_geomcore_buildfeatures3d plugin_geomcore plugin_meta platform_catalog_metatree
       platform_nxopen)
