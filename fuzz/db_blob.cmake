wq5_fuzz(fuzz_db_blob SOURCES "${CMAKE_CURRENT_LIST_DIR}/db_blob.cpp" DEPS persistence_db)
