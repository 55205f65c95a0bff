wq5_fuzz(fuzz_user_chunk_walk SOURCES "${CMAKE_CURRENT_LIST_DIR}/user_chunk_walk.cpp" DEPS framework_toolbars)
