wq5_fuzz(fuzz_base_utf SOURCES "${CMAKE_CURRENT_LIST_DIR}/base_utf.cpp" DEPS platform_base)
