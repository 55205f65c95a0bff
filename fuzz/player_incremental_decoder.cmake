wq5_fuzz(fuzz_player_incremental_decoder SOURCES "${CMAKE_CURRENT_LIST_DIR}/player_incremental_decoder.cpp"
         DEPS player_services engine_render)
