wq5_fuzz(fuzz_window_position SOURCES "${CMAKE_CURRENT_LIST_DIR}/window_position.cpp" DEPS framework_app)
