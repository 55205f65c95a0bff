wq5_fuzz(fuzz_dao_file SOURCES "${CMAKE_CURRENT_LIST_DIR}/dao_file.cpp" DEPS platform_dao)
