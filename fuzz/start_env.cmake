wq5_fuzz(fuzz_start_env SOURCES "${CMAKE_CURRENT_LIST_DIR}/start_env.cpp" DEPS plugin_TviaCore)
