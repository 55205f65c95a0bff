wq5_fuzz(fuzz_player_data_url SOURCES "${CMAKE_CURRENT_LIST_DIR}/player_data_url.cpp" DEPS player_control)
