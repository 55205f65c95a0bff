wq5_fuzz(fuzz_scene_model SOURCES "${CMAKE_CURRENT_LIST_DIR}/scene_model.cpp" DEPS engine_render)
