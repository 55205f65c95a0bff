wq5_bench(bench_com_dispatch SOURCES "${CMAKE_CURRENT_LIST_DIR}/com_dispatch.cpp" DEPS platform_com)
