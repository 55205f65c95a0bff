wq5_fuzz(fuzz_qm_file SOURCES "${CMAKE_CURRENT_LIST_DIR}/qm_file.cpp"
  "${WQ5_CATALOG_CORE_DIR}/resource_bundles.cpp" DEPS platform_base platform_catalog_api)
