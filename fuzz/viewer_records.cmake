wq5_fuzz(fuzz_viewer_records SOURCES "${CMAKE_CURRENT_LIST_DIR}/viewer_records.cpp" DEPS framework_viewer)
