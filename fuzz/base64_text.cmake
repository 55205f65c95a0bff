wq5_fuzz(fuzz_base64_text SOURCES "${CMAKE_CURRENT_LIST_DIR}/base64_text.cpp" DEPS player_engine)
