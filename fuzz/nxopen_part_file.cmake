wq5_fuzz(fuzz_nxopen_part_file SOURCES "${CMAKE_CURRENT_LIST_DIR}/nxopen_part_file.cpp" DEPS platform_nxopen)
