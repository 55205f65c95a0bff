wq5_fuzz(fuzz_nxopen_matml SOURCES "${CMAKE_CURRENT_LIST_DIR}/nxopen_matml.cpp" DEPS platform_nxopen)
