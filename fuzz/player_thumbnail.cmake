find_package(ZLIB REQUIRED)
wq5_fuzz(fuzz_player_thumbnail SOURCES "${CMAKE_CURRENT_LIST_DIR}/player_thumbnail.cpp"
         DEPS player_services engine_render ZLIB::ZLIB)
