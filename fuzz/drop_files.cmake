wq5_fuzz(fuzz_drop_files SOURCES "${CMAKE_CURRENT_LIST_DIR}/drop_files.cpp" DEPS platform_shell32 platform_com)
