wq5_fuzz(fuzz_container_state SOURCES "${CMAKE_CURRENT_LIST_DIR}/container_state.cpp" DEPS framework_dialogs)
