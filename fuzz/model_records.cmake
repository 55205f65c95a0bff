wq5_fuzz(fuzz_model_records SOURCES "${CMAKE_CURRENT_LIST_DIR}/model_records.cpp" DEPS engine_render)
