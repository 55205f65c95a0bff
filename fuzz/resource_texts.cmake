wq5_fuzz(fuzz_resource_texts SOURCES "${CMAKE_CURRENT_LIST_DIR}/resource_texts.cpp" DEPS platform_catalog_config)
