wq5_fuzz(fuzz_material_blob SOURCES "${CMAKE_CURRENT_LIST_DIR}/material_blob.cpp" DEPS engine_scene_records)
