wq5_fuzz(fuzz_storage_lockbytes SOURCES "${CMAKE_CURRENT_LIST_DIR}/storage_lockbytes.cpp" DEPS platform_com)
