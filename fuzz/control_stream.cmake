wq5_fuzz(fuzz_control_stream SOURCES "${CMAKE_CURRENT_LIST_DIR}/control_stream.cpp" DEPS player_control)
