wq5_fuzz(fuzz_control_storage SOURCES "${CMAKE_CURRENT_LIST_DIR}/control_storage.cpp" DEPS player_control)
