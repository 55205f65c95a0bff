wq5_fuzz(fuzz_mcd_texts SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/mcd_texts.cpp"
  DEPS plugin_geomcore_build3d plugin_geomcore plugin_TviaCore platform_nxopen)
