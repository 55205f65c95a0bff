wq5_fuzz(fuzz_huffman_table SOURCES "${CMAKE_CURRENT_LIST_DIR}/huffman_table.cpp" DEPS engine_geometry)
