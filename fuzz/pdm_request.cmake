wq5_fuzz(fuzz_pdm_request SOURCES "${CMAKE_CURRENT_LIST_DIR}/pdm_request.cpp" DEPS platform_nxopen_pdm)
