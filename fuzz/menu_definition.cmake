wq5_fuzz(fuzz_menu_definition SOURCES "${CMAKE_CURRENT_LIST_DIR}/menu_definition.cpp" DEPS platform_catalog_config)
