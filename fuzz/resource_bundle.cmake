wq5_fuzz(fuzz_resource_bundle SOURCES "${CMAKE_CURRENT_LIST_DIR}/resource_bundle.cpp" DEPS platform_user32)
