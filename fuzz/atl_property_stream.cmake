wq5_fuzz(fuzz_atl_property_stream SOURCES "${CMAKE_CURRENT_LIST_DIR}/atl_property_stream.cpp" DEPS platform_atl)
