wq5_fuzz(fuzz_d3dx_effect SOURCES "${CMAKE_CURRENT_LIST_DIR}/d3dx_effect.cpp" DEPS platform_d3dx9)
