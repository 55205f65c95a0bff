wq5_fuzz(fuzz_three_ds SOURCES "${CMAKE_CURRENT_LIST_DIR}/three_ds.cpp" DEPS formats_importers_records)
