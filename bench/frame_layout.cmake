wq5_bench(bench_frame_layout SOURCES "${CMAKE_CURRENT_LIST_DIR}/frame_layout.cpp" DEPS platform_mfc)
