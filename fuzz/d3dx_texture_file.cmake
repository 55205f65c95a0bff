wq5_fuzz(fuzz_d3dx_texture_file SOURCES "${CMAKE_CURRENT_LIST_DIR}/d3dx_texture_file.cpp" DEPS platform_d3dx9)
