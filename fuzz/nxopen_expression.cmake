wq5_fuzz(fuzz_nxopen_expression SOURCES "${CMAKE_CURRENT_LIST_DIR}/nxopen_expression.cpp" DEPS platform_nxopen)
