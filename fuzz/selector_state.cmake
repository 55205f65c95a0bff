wq5_fuzz(fuzz_selector_state SOURCES "${CMAKE_CURRENT_LIST_DIR}/selector_state.cpp" DEPS framework_dialogs)
