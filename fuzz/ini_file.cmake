wq5_fuzz(fuzz_ini_file SOURCES "${CMAKE_CURRENT_LIST_DIR}/ini_file.cpp" DEPS platform_win32)
