wq5_fuzz(fuzz_foreign_feature SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/foreign_feature.cpp"
  DEPS libs_geomcore_build3d libs_geomcore_buildfeatures3d libs_geomcore libs_meta platform_catalog_metatree
       platform_nxopen)
