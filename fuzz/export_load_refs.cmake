wq5_fuzz(fuzz_export_load_refs SOURCES "${CMAKE_CURRENT_LIST_DIR}/export_load_refs.cpp" DEPS converter_dbui)
