wq5_fuzz(fuzz_record_dispatch SOURCES "${CMAKE_CURRENT_LIST_DIR}/record_dispatch.cpp" DEPS player_control)
