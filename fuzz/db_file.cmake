wq5_fuzz(fuzz_db_file SOURCES "${CMAKE_CURRENT_LIST_DIR}/db_file.cpp" DEPS persistence_db)
