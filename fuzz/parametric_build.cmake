wq5_fuzz(fuzz_parametric_build SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/parametric_build.cpp"
  DEPS plugin_geomcore_parametric plugin_geomcore_build3d plugin_geomcore plugin_TviaCadXchg_bindings plugin_meta
       platform_catalog_metatree platform_nxopen)
