wq5_fuzz(fuzz_position_text SOURCES "${CMAKE_CURRENT_LIST_DIR}/position_text.cpp" DEPS player_control)
