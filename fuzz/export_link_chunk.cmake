wq5_fuzz(fuzz_export_link_chunk SOURCES "${CMAKE_CURRENT_LIST_DIR}/export_link_chunk.cpp" DEPS converter_dbui)
