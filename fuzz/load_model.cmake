wq5_fuzz(fuzz_load_model SOURCES "${CMAKE_CURRENT_LIST_DIR}/load_model.cpp" DEPS formats_importers platform_com)
