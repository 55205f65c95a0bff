wq5_fuzz(fuzz_win32_pe_resources SOURCES "${CMAKE_CURRENT_LIST_DIR}/win32_pe_resources.cpp" DEPS platform_win32)
