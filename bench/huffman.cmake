wq5_bench(bench_huffman SOURCES "${CMAKE_CURRENT_LIST_DIR}/huffman.cpp" DEPS engine_geometry)
