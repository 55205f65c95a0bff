wq5_fuzz(fuzz_part_build SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/part_build.cpp"
  DEPS libs_geomcore_build3d libs_geomcore libs_proxy_bindings libs_meta platform_catalog_metatree platform_nxopen)
