wq5_fuzz(fuzz_player_drop_block SOURCES "${CMAKE_CURRENT_LIST_DIR}/player_drop_block.cpp"
         "${PROJECT_SOURCE_DIR}/player/control/drop_files.cpp" DEPS platform_shell32 platform_com)
