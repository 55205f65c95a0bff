wq5_fuzz(fuzz_resource_bundle SOURCES "${CMAKE_CURRENT_LIST_DIR}/resource_bundle.cpp"
  "${WQ5_CATALOG_CORE_DIR}/resource_bundles.cpp" DEPS platform_base platform_catalog_api)
