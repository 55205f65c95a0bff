wq5_fuzz(fuzz_object_container SOURCES "${CMAKE_CURRENT_LIST_DIR}/object_container.cpp" DEPS formats_importers_records)
