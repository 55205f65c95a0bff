wq5_fuzz(fuzz_drawing_build SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/drawing_build.cpp"
  DEPS libs_geomcore_build2d libs_geomcore libs_meta platform_catalog_metatree platform_nxopen)
