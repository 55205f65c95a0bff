wq5_fuzz(fuzz_bramo SOURCES "${CMAKE_CURRENT_LIST_DIR}/bramo.cpp" DEPS formats_importers_records)
