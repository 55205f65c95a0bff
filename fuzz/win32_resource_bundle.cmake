wq5_fuzz(fuzz_win32_resource_bundle SOURCES "${CMAKE_CURRENT_LIST_DIR}/win32_resource_bundle.cpp" DEPS platform_user32)
