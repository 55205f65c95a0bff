wq5_fuzz(fuzz_profile_binary SOURCES "${CMAKE_CURRENT_LIST_DIR}/profile_binary.cpp" DEPS platform_mfc)
