wq5_fuzz(fuzz_szdd SOURCES "${CMAKE_CURRENT_LIST_DIR}/szdd.cpp" DEPS platform_win32)
