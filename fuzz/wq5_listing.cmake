wq5_fuzz(fuzz_wq5_listing SOURCES "${CMAKE_CURRENT_LIST_DIR}/wq5_listing.cpp" DEPS formats_wq5)
