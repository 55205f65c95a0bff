wq5_fuzz(fuzz_control_property_bag SOURCES "${CMAKE_CURRENT_LIST_DIR}/control_property_bag.cpp" DEPS player_control)
