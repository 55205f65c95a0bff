wq5_fuzz(fuzz_jpeg2000 SOURCES "${CMAKE_CURRENT_LIST_DIR}/jpeg2000.cpp" DEPS formats_codec)
