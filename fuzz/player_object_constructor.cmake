wq5_fuzz(fuzz_player_object_constructor SOURCES "${CMAKE_CURRENT_LIST_DIR}/player_object_constructor.cpp"
         DEPS player_services engine_render tools_pagehost_script)
