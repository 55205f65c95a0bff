wq5_bench(bench_windows SOURCES "${CMAKE_CURRENT_LIST_DIR}/windows.cpp" DEPS platform_user32)
