wq5_fuzz(fuzz_player_material_file SOURCES "${CMAKE_CURRENT_LIST_DIR}/player_material_file.cpp"
         "${PROJECT_SOURCE_DIR}/player/control/material_file.cpp" DEPS engine_scene_records platform_win32)
