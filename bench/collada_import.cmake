wq5_bench(bench_collada_import SOURCES "${CMAKE_CURRENT_LIST_DIR}/collada_import.cpp" DEPS formats_collada)
