wq5_fuzz(fuzz_stored_texture_index SOURCES "${CMAKE_CURRENT_LIST_DIR}/stored_texture_index.cpp" DEPS player_control)
