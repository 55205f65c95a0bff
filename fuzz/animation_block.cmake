wq5_fuzz(fuzz_animation_block SOURCES "${CMAKE_CURRENT_LIST_DIR}/animation_block.cpp" DEPS engine_scene_animation)
