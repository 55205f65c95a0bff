wq5_fuzz(fuzz_sp3d SOURCES "${CMAKE_CURRENT_LIST_DIR}/sp3d.cpp" DEPS formats_importers_records)
