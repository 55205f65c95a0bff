find_package(BZip2 REQUIRED)
wq5_fuzz(fuzz_bzip2_block SOURCES "${CMAKE_CURRENT_LIST_DIR}/bzip2_block.cpp" DEPS formats_p3d BZip2::BZip2)
