wq5_fuzz(fuzz_p3d_stats SOURCES "${CMAKE_CURRENT_LIST_DIR}/p3d_stats.cpp" DEPS formats_p3d)
