wq5_fuzz(fuzz_density_file SOURCES "${CMAKE_CURRENT_LIST_DIR}/density_file.cpp" DEPS cadlink_pellikmasscalc)
