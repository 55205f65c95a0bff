wq5_fuzz(fuzz_scene_records SOURCES "${CMAKE_CURRENT_LIST_DIR}/scene_records.cpp" DEPS engine_scene_records)
