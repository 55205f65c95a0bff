wq5_fuzz(fuzz_floater_groups_chunk SOURCES "${CMAKE_CURRENT_LIST_DIR}/floater_groups_chunk.cpp" DEPS framework_dialogs)
