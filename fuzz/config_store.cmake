wq5_fuzz(fuzz_config_store SOURCES "${CMAKE_CURRENT_LIST_DIR}/config_store.cpp" DEPS platform_catalog_config)
