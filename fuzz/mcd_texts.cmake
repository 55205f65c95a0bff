wq5_fuzz(fuzz_mcd_texts SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/mcd_texts.cpp"
  DEPS libs_geomcore_build3d libs_geomcore libs_TviaCore platform_nxopen)
