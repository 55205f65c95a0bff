wq5_fuzz(fuzz_model_blob SOURCES "${CMAKE_CURRENT_LIST_DIR}/model_blob.cpp" DEPS formats_importers_records)
