wq5_fuzz(fuzz_db_reference SOURCES "${CMAKE_CURRENT_LIST_DIR}/db_reference.cpp" DEPS persistence_db)
