wq5_fuzz(fuzz_qorn_container SOURCES "${CMAKE_CURRENT_LIST_DIR}/qorn_container.cpp" DEPS persistence_container persistence_tables)
