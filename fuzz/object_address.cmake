wq5_fuzz(fuzz_object_address SOURCES "${CMAKE_CURRENT_LIST_DIR}/object_address.cpp" DEPS player_control)
