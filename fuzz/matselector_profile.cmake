wq5_fuzz(fuzz_matselector_profile SOURCES "${CMAKE_CURRENT_LIST_DIR}/matselector_profile.cpp" DEPS converter_matselector)
