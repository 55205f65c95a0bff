wq5_fuzz(fuzz_wq5_texture_entry SOURCES "${CMAKE_CURRENT_LIST_DIR}/wq5_texture_entry.cpp" DEPS formats_wq5)
