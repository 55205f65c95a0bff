wq5_bench(bench_qorn_tables SOURCES "${CMAKE_CURRENT_LIST_DIR}/qorn_tables.cpp" DEPS persistence_container_reader persistence_tables)
