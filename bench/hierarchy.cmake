wq5_bench(bench_hierarchy SOURCES "${CMAKE_CURRENT_LIST_DIR}/hierarchy.cpp" DEPS framework_hierarchy)
