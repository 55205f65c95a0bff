wq5_bench(bench_common_controls SOURCES "${CMAKE_CURRENT_LIST_DIR}/common_controls.cpp" DEPS platform_comctl32)
