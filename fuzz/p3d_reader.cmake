wq5_fuzz(fuzz_p3d_reader SOURCES "${CMAKE_CURRENT_LIST_DIR}/p3d_reader.cpp" DEPS formats_p3d)
