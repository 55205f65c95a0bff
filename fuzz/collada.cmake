wq5_fuzz(fuzz_collada SOURCES "${CMAKE_CURRENT_LIST_DIR}/collada.cpp" DEPS formats_collada)
