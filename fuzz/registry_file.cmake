wq5_fuzz(fuzz_registry_file SOURCES "${CMAKE_CURRENT_LIST_DIR}/registry_file.cpp" DEPS platform_win32)
