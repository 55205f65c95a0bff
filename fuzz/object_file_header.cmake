wq5_fuzz(fuzz_object_file_header SOURCES "${CMAKE_CURRENT_LIST_DIR}/object_file_header.cpp" DEPS player_engine)
