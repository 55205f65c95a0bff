wq5_fuzz(fuzz_nxopen_legacy_materials SOURCES "${CMAKE_CURRENT_LIST_DIR}/nxopen_legacy_materials.cpp"
  DEPS platform_nxopen)
