wq5_fuzz(fuzz_arrangement_block SOURCES "${CMAKE_CURRENT_LIST_DIR}/arrangement_block.cpp" DEPS framework_dialogs)
