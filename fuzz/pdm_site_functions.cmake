wq5_fuzz(fuzz_pdm_site_functions SOURCES "${CMAKE_CURRENT_LIST_DIR}/pdm_site_functions.cpp" DEPS platform_nxopen_pdm)
