wq5_fuzz(fuzz_container_reader SOURCES "${CMAKE_CURRENT_LIST_DIR}/container_reader.cpp" DEPS player_control)
