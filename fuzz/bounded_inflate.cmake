wq5_fuzz(fuzz_bounded_inflate SOURCES "${CMAKE_CURRENT_LIST_DIR}/bounded_inflate.cpp" DEPS platform_inflate)
